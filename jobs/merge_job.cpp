/*
 * Numbers a job's pdftk runs: its parts first, then the run that writes the merged file.
 */
#include "jobs/merge_job.h"

std::size_t StepCount(const MergeJob& job)
{
    return job.parts.size() + 1;
}

MergePart StepOf(const MergeJob& job, std::size_t step)
{
    if (step < job.parts.size())
        return job.parts[step];
    // Any step at or past the parts' count yields that final run, built from the job's own fields.
    return {job.commandLine, job.currentDirectory, job.output, job.names};
}
