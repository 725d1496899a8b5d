/*
 * Records which file a spool copy failed on and the message for it, and passes the result code
 * back unchanged.
 */
#include "cli/standard_input_spool.h"

#include "cli/messages.h"

namespace identstrip::cli {

ResultCode StandardInputSpool::Fail(ResultCode code, std::string_view verb, std::string name) {
  failed_name_ = std::move(name);
  failure_text_ = CannotText(verb, code, LastFailureCause());
  return code;
}

}  // namespace identstrip::cli
