// The test build's workbook writer: the shipped writer's work, held where a test asks. The test
// program finds it where the program looks for its writer, beside itself (the build puts it
// there under the writer's name); the program and the shipped writer never read these switches.
//
//   ORVANE_WORKBOOK_PAUSE=rows|written|named|placed   stops the writer (SIGSTOP) at that step
//   ORVANE_WORKBOOK_NAMED=1   writes under the hidden name from the start, as on a file system
//                             without unnamed files
#include "WorkbookWriter.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

void PauseAt(EWriterStep step)
{
    const char* at = std::getenv("ORVANE_WORKBOOK_PAUSE");
    const char* const names[] = {"rows", "written", "named", "placed"};
    const char* name = names[int(step)];
    if (at && std::strcmp(at, name) == 0)
        raise(SIGSTOP);
}

}  // namespace

int main(int argc, char** argv)
{
    WorkbookWriterOptions options;
    options.pfnAtStep = PauseAt;
    options.bNoUnnamedFiles = std::getenv("ORVANE_WORKBOOK_NAMED") != nullptr;
    return RunWorkbookWriter(argc, argv, options);
}
