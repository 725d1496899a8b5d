#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "conversion/failure_cause.h"
#include "conversion/result_codes.h"

namespace identstrip::cli {

// A name as messages show it: as it is, or, when it holds a control
// character (C0, DEL or C1, the last also as a stray byte 0x80 to 0x9F) or
// an unpaired surrogate, in double quotes with C escapes, so that one
// message is always one line of text.
std::string ShownName(std::string_view name);

// Writes "identstrip-cli: NAME: TEXT" and a newline to `errors` at once.
void Report(std::FILE* errors, std::string_view name, std::string_view text);

// Why an operation on a file failed, for "NAME: cannot VERB: REASON": the
// system's own text where the system refused, a plain phrase where one of the
// program's own rules did, and the code's name where nothing more is known.
// `name` is the file's, for the reasons that name its folder.
std::string FailureReason(ResultCode code, FailureCause cause, std::string_view name = {});

// "cannot VERB: REASON", or "in use by another conversion", which says all.
std::string CannotText(std::string_view verb, ResultCode code, FailureCause cause,
                       std::string_view name = {});

// The folder of the file `name`, as messages name it: its folder part with
// the final "/", or "." for a name without one.
std::string FolderOf(std::string_view name);

}  // namespace identstrip::cli
