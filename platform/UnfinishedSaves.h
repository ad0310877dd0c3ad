#pragma once

#include <filesystem>
#include <vector>

// The saves written in place (ReplacingFile) that a program ended by force may have left cut,
// so that the next start of a program of the system tells the operator where the file's old
// contents are. Each such save keeps a note in the user's configuration folder
// ($XDG_CONFIG_HOME/Mirosten/unfinished-saves) while it copies over the file; the note names
// the file and the copy of its old contents, and a lock on it shows that its save still runs.
class UnfinishedSaves {
public:
    // The folder of the notes.
    static std::filesystem::path Folder();

    struct Cut {
        std::filesystem::path file;
        std::filesystem::path oldContents;
    };
    // The files that saves of a program gone since left cut, each with the copy of its old
    // contents, which stays for the operator. A save cut before it touched its file, or once
    // the file was whole, leaves nothing to tell: its copy and note go silently. Saves of a
    // running program are left alone. Each cut is told once: its note goes here.
    static std::vector<Cut> Collect();

    // The note of one save in place, held while it lives; it goes with the object.
    class Note {
    public:
        // Throws FileError naming the file, with the notes' folder as the place, when the
        // note cannot be written.
        Note(const std::filesystem::path& file, const std::filesystem::path& oldContents);
        ~Note();
        Note(const Note&) = delete;
        Note& operator=(const Note&) = delete;

        // The file holds its new contents whole: the copy of the old ones is no longer needed,
        // even should the program be killed before it goes.
        void Whole();
        // The new contents are copied whole over the file and wait to reach the disk: killed
        // now, the program leaves a whole file unless the system itself goes down before the
        // disk has them (the next start in the same boot clears the copy without a word).
        void Copied();
        // The copy over the file is under way again (the old contents going back into it).
        void Copying();
        // The save ends leaving the file cut: the note stays for the next start, which tells
        // it once this program is gone.
        void Leave();

    private:
        int fd_ = -1;
        std::filesystem::path path_;
    };
};
