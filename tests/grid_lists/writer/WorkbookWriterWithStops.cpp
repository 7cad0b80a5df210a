// The test build's workbook writer: the shipped writer's work, held where a test asks. The test
// program finds it where the program looks for its writer, beside itself (the build puts it
// there under the writer's name); the program and the shipped writer know nothing of this.
//
// Its switches are in a file of the test process that started it (its parent), so that a test
// sets them without touching its own environment, which other threads of the program read:
// $TMPDIR (else /tmp)/orvane-workbook-switches.<parent's pid>, words separated by blanks:
//   rows | written | named | placed   stop (SIGSTOP) at that step (WorkbookWriter.h)
//   unnamed-none                       write under the hidden name from the start, as on a file
//                                      system without unnamed files
// The file is read at the start and at each step; no file, no switch.
#include "WorkbookWriter.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace {

std::set<std::string> Switches()
{
    const char* tmp = std::getenv("TMPDIR");
    std::ifstream file(std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-workbook-switches." +
                       std::to_string(getppid()));
    std::set<std::string> words;
    for (std::string word; file >> word;)
        words.insert(word);
    return words;
}

void PauseAt(EWriterStep step)
{
    const char* const names[] = {"rows", "written", "named", "placed"};
    if (Switches().count(names[int(step)]))
        raise(SIGSTOP);
}

}  // namespace

int main(int argc, char** argv)
{
    WorkbookWriterOptions options;
    options.pfnAtStep = PauseAt;
    options.bNoUnnamedFiles = Switches().count("unnamed-none") != 0;
    return RunWorkbookWriter(argc, argv, options);
}
