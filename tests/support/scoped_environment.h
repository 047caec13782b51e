#pragma once
// Holders for what the tool's code in the test process reads of the process
// itself, and what the programs it starts inherit: an environment variable,
// the current folder. Each puts back what was there when it goes.
#include <windows.h>

#include <string>

// Sets an environment variable of the test process, or removes it (NULL).
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name)
    {
        const DWORD needed = GetEnvironmentVariableW(name, NULL, 0);
        had_ = needed > 0;
        if (had_) {
            old_.resize(needed);
            old_.resize(GetEnvironmentVariableW(name, &old_[0], needed));
        }
        SetEnvironmentVariableW(name, value);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), had_ ? old_.c_str() : NULL); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    // What it was before the holder set it ("" when it was not set).
    const std::wstring& old() const { return old_; }

private:
    std::wstring name_;
    std::wstring old_;
    bool had_ = false;
};

// Makes the folder the test process's current folder.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& folder)
    {
        char old[MAX_PATH] = "";
        GetCurrentDirectoryA(MAX_PATH, old);
        old_ = old;
        SetCurrentDirectoryA(folder.c_str());
    }
    ~ScopedCurrentDirectory() { SetCurrentDirectoryA(old_.c_str()); }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string old_;
};
