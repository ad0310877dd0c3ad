#pragma once

namespace plat {
class StringTable;
}

// The kernel library's string table, compiled in from resources/strings/lumbra.tsv.
const plat::StringTable& lumbraStrings();
