#pragma once
// How a merge whose inputs do not all fit on one command line goes in
// steps. A plain function of the inputs' lengths.
#include <cstddef>
#include <vector>

// One step: the inputs it joins, in order. A number below the count of
// inputs is that input; count + k is the part that step k wrote.
struct PlannedStep {
    std::vector<int> inputs;
};

// The steps that each fit on a command line, keeping the order of the
// inputs. Input i takes costs[i] characters of a line, a part partCost; a
// step that writes a part has partRoom characters for its inputs, the one
// that writes the merged file lastRoom. Every step but the last writes a
// part; the last takes the last inputs itself and the parts that hold the
// ones before, so that little is merged twice. One step when everything
// fits; none when some input alone does not.
std::vector<PlannedStep> PlanMergeSteps(const std::vector<std::size_t>& costs, std::size_t partCost,
                                        std::size_t partRoom, std::size_t lastRoom);
