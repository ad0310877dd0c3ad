#pragma once

#include <QString>

#include <string>

// A filter of the string table ("text|pattern|text|pattern||") as the file dialog's
// "text (pattern);;text (pattern)".
QString FileDialogFilter(const std::string& filter);
