/*
 * Sets up the pdftk test double and reads back what it did. A DoubleLog uses environment
 * variables, which children started afterwards inherit, to point every later double at one log
 * file and to fix the exit code they give. InstalledDouble copies the double's program to a chosen
 * path and adds that path to a list shared within the file. Calls waits until each path in that
 * list no longer runs, then parses the log into one DoubleCall per start. MostAtOnce and
 * CallWriting answer questions over the parsed calls.
 */
#include "support/pdftk_double.h"

#include "support/temp_folder.h"
#include "support/waits.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <algorithm>
#include <stdexcept>
#include <utility>

DoubleLog::DoubleLog(int exitCode)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id in the name keeps test programs that run side by side from sharing one log.
    path_ = std::string(temp) + "pdftk-double-" + std::to_string(GetCurrentProcessId()) + ".log";
    // Deleting first keeps a log left under the same name from being read as this test's calls.
    DeleteFileA(path_.c_str());
    // Set in this process, so only programs started after this point inherit it.
    SetEnvironmentVariableA("PDFTK_DOUBLE_LOG", path_.c_str());
    SetEnvironmentVariableA("PDFTK_DOUBLE_EXIT", std::to_string(exitCode).c_str());
}

DoubleLog::~DoubleLog()
{
    SetEnvironmentVariableA("PDFTK_DOUBLE_LOG", NULL);
    SetEnvironmentVariableA("PDFTK_DOUBLE_EXIT", NULL);
    DeleteFileA(path_.c_str());
}

namespace {
// The copies of the double that the test has laid out now.
std::vector<std::string> installed;
}

std::vector<DoubleCall> DoubleLog::Calls() const
{
    for (const std::string& path : installed)
        WaitForProgramToEnd(path);
    return CallsSoFar();
}

std::vector<DoubleCall> DoubleLog::CallsSoFar() const
{
    std::vector<DoubleCall> calls;
    std::ifstream log(path_, std::ios::binary);
    std::string line;
    while (std::getline(log, line)) {
        // Each record starts with a module line, and the lines after it up to the next module line
        // fill that call; lines with an unknown prefix are skipped.
        if (line.compare(0, 7, "module ") == 0) {
            calls.push_back(DoubleCall());
            calls.back().module = line.substr(7);
        } else if (calls.empty()) {
            // Any other line before the first module line has no call to belong to, so the log is
            // taken as broken.
            throw std::runtime_error("double log starts without a module line: " + line);
        } else if (line.compare(0, 4, "ids ") == 0) {
            // Fields that sscanf cannot read keep their default of zero.
            std::sscanf(line.c_str() + 4, "%lu %lu %llu", &calls.back().processId, &calls.back().threadId,
                        &calls.back().createdAt);
        } else if (line.compare(0, 6, "times ") == 0) {
            std::sscanf(line.c_str() + 6, "%llu %llu", &calls.back().beganAt, &calls.back().endedAt);
        } else if (line.compare(0, 4, "cwd ") == 0) {
            calls.back().currentDirectory = line.substr(4);
        } else if (line.compare(0, 5, "line ") == 0) {
            calls.back().line = line.substr(5);
        } else if (line.compare(0, 4, "arg ") == 0) {
            calls.back().args.push_back(line.substr(4));
        }
    }
    return calls;
}

InstalledDouble::InstalledDouble(const std::string& path) : path_(path)
{
    const std::string double_ = TestProgramFolder() + "\\pdftk_double.exe";
    if (!CopyFileA(double_.c_str(), path_.c_str(), FALSE))
        throw std::runtime_error("cannot copy the pdftk double to " + path_);
    // Registered so that Calls waits for this copy too.
    installed.push_back(path_);
}

InstalledDouble::~InstalledDouble()
{
    WaitForProgramToEnd(path_);
    // Each holder adds one entry for its path and removes one, so two holders of the same path
    // each leave the other's entry.
    installed.erase(std::find(installed.begin(), installed.end(), path_));
    DeleteFileA(path_.c_str());
}

void OrderDouble(const std::string& folder, const std::string& orders)
{
    std::ofstream file(folder + "\\pdftk-double.txt", std::ios::binary | std::ios::trunc);
    file << orders << "\n";
}

int MostAtOnce(const std::vector<DoubleCall>& calls)
{
    // Ends sort before starts at the same moment: one merge ending as the
    // next begins is not two at once.
    std::vector<std::pair<unsigned long long, int>> events;
    for (const DoubleCall& call : calls) {
        events.push_back({call.beganAt, 1});
        events.push_back({call.endedAt, -1});
    }
    // Pairs sort by time, then by the second value, so -1 comes before +1 at equal times: calls
    // [0,10] and [10,20] give events (0,+1),(10,-1),(10,+1),(20,-1), counts 1,0,1,0, and a result
    // of 1.
    std::sort(events.begin(), events.end());
    int now = 0, most = 0;
    for (const std::pair<unsigned long long, int>& event : events) {
        now += event.second;
        most = std::max(most, now);
    }
    return most;
}

const DoubleCall* CallWriting(const std::vector<DoubleCall>& calls, const std::string& outputPath)
{
    for (const DoubleCall& call : calls) {
        // The output is taken to be the last argument; the first matching call in log order wins.
        if (!call.args.empty() && call.args.back() == outputPath)
            return &call;
    }
    return NULL;
}
