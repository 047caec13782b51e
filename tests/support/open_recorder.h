#pragma once
#include <string>
#include <vector>

// While the holder lives, the test prefix opens files of these classes
// (".pdf", "Folder", ...) with tests/tools/open_recorder.exe, which records
// what it was asked to open; the classes' earlier association comes back
// with the holder's end. HKCR is HKLM\Software\Classes under Wine.
class RecordingAssociation {
public:
    explicit RecordingAssociation(const std::vector<std::wstring>& classes);
    ~RecordingAssociation();
    RecordingAssociation(const RecordingAssociation&) = delete;
    RecordingAssociation& operator=(const RecordingAssociation&) = delete;

    // What was opened so far, in order, once every recorder has ended.
    std::vector<std::wstring> Opened() const;
    // Forgets what was opened so far.
    void Clear() const;

private:
    struct Saved {
        std::wstring key;
        bool existed = false;
        std::wstring value;
    };
    std::vector<Saved> saved_;
    std::wstring log_;
};

// The same path as the system spells it in full, for comparing paths that
// name one file in different spellings.
std::wstring FullLongPath(const std::wstring& path);
