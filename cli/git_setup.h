#pragma once

#include <cstdio>

#include "cli/command_line.h"

namespace identstrip::cli {

// --git-install: sets git up, for the current repository or with --global
// for the user, to compare TXD and TXA files by their converted text: the diff
// driver "clarion" with the textconv "identstrip-cli --stdout" and its cache,
// with --compare PROGRAM... a difftool "clarion" that starts PROGRAM through
// --compare, and for a repository the line of .gitattributes that gives the
// exports the driver. What is set already stays; a setting that holds
// something else stops the run before anything is written.
// --git-uninstall takes out each of these settings that holds what
// --git-install writes, and the line, and leaves everything else.
// Tells on `output` what it changed; returns the exit status.
int RunGitSetup(const CommandLine& command_line, std::FILE* output, std::FILE* errors);

}  // namespace identstrip::cli
