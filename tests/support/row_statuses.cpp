/*
 * Compares RowStatuses and prints them: equality looks at statuses only, while Describe adds each
 * row's non-empty reason in parentheses.
 */
#include "support/row_statuses.h"

#include <ostream>

bool operator==(const RowStatuses& rows, const std::vector<std::string>& statuses)
{
    return rows.statuses == statuses;
}

bool operator!=(const RowStatuses& rows, const std::vector<std::string>& statuses)
{
    return !(rows == statuses);
}

std::string Describe(const RowStatuses& rows)
{
    std::string text = "{";
    for (size_t row = 0; row < rows.statuses.size(); ++row) {
        text += (row > 0 ? ", " : "") + rows.statuses[row];
        // reasons may be shorter than statuses, and rows without a reason print bare: statuses {a,
        // b} with reasons {"", "x"} give "{a, b (x)}".
        if (row < rows.reasons.size() && !rows.reasons[row].empty())
            text += " (" + rows.reasons[row] + ")";
    }
    return text + "}";
}

std::ostream& operator<<(std::ostream& out, const RowStatuses& rows)
{
    return out << Describe(rows);
}
