#pragma once

namespace thlm {

struct CliContext;

// --validate-suite [case folder]: runs the validation suite on the folder after the option (the
// default folder when none follows or the next argument begins with "--"). The report goes to
// standard output, an error of the suite to standard error. Returns 0 when every case passed, 2
// when a case failed and 1 when the suite could not run.
int runValidateSuiteMode(const CliContext& context);

}  // namespace thlm
