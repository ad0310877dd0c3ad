#pragma once

#include <QString>

#include <string>

// The file dialogs' filter lists as the string tables hold them ("text|patterns|text|
// patterns||", the patterns separated by ';') in the form the desktop's dialog reads: each
// entry "text (patterns)" with the patterns separated by blanks, entries joined by ";;".
// Every file dialog of both programs takes its filter from here.
class FileDialogFilter {
public:
    static QString ToQt(const std::string& filterUtf8);
};
