#pragma once
// A folder of the tool's own under the system's temporary folder, for the
// parts of merges that go in steps. Each running tool has its own, held by a
// lock file beside it that the tool and every program it starts keep open:
// a later start of the tool removes what tools that have ended left there,
// never what a running tool or a merge it started still uses.
#include "sys/text.h"

// Where the tools keep their folders: "Quorvane" in the temporary folder,
// in its short form; "" when there is no temporary folder.
Text WorkRoot();

// This tool's folder, made at the first call (and once only, even where it
// cannot be named for the ANSI calls); "" when it cannot be made or named.
Text WorkFolder();

// A file name in this tool's folder that it has never given out before,
// all of the same length; "" when there is no folder.
Text NewWorkFile();

// Removes the folders of tools that no longer run, with what they hold.
void RemoveLeftoverWork();

// For tests: how the folder, once made, is named for the command lines (its
// short form by default; NULL puts that back). The folder made so far is
// forgotten (it stays until the tool ends): the next call makes one, named
// so.
void SetWorkFolderNaming(Text (*naming)(const Text& folder));
