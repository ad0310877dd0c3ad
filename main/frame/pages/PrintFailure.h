#pragma once

class QPrinter;
namespace plat {
class IUserPrompt;
class StringTable;
} // namespace plat

// Tells the operator that a print job could not start, naming the printer or the file it
// was to write, so that a print is never lost without a sign.
class PrintFailure {
public:
    static void Tell(const QPrinter& printer, const plat::StringTable& strings, plat::IUserPrompt* prompt);
};
