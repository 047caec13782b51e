#pragma once
// The 状态 of every row with the reason of each failed one. Checks compare
// the statuses alone; a failed check shows the reasons too, so that a row
// that failed once explains itself.
#include <iosfwd>
#include <string>
#include <vector>

struct RowStatuses {
    std::vector<std::string> statuses;
    std::vector<std::string> reasons;  // one for each row, "" for none

    operator const std::vector<std::string>&() const { return statuses; }
    size_t size() const { return statuses.size(); }
    const std::string& operator[](size_t row) const { return statuses[row]; }
    std::vector<std::string>::const_iterator begin() const { return statuses.begin(); }
    std::vector<std::string>::const_iterator end() const { return statuses.end(); }
};

bool operator==(const RowStatuses& rows, const std::vector<std::string>& statuses);
bool operator!=(const RowStatuses& rows, const std::vector<std::string>& statuses);

// The rows as "{已处理, 处理失败 (目录中没有 PDF 文件)}", as a failed check
// shows them.
std::string Describe(const RowStatuses& rows);
std::ostream& operator<<(std::ostream& out, const RowStatuses& rows);
