// Whether a run's output has somewhere to go, found out before the run.
#include <gtest/gtest.h>

#include "frontend/shell/output_check.h"
#include "tests/support/run_program.h"
#include "tests/support/write_faults.h"

namespace fs = std::filesystem;

namespace {

// What stands in the way, in words that name the file; the check itself
// leaves nothing behind.
TEST(OutputCheck, WriteRefusalNamesTheFileAndWhatStandsInTheWay)
{
    const fs::path dir = make_temp_dir("write-refusal");
    write_file(dir / "file", {'x'});
    fs::create_directory(dir / "folder.pmv");
    const std::string advice = ". Name a file in a folder you can write to.";
    const struct {
        std::string path;
        std::string fault; // empty: it can be written
    } cases[] = {
        {(dir / "run.pmv").string(), ""},
        {(dir / "file").string(), ""},
        {(dir / "none" / "run.pmv").string(), "the folder " + (dir / "none").string() + " doesn't exist"},
        {(dir / "file" / "run.pmv").string(), (dir / "file").string() + " is a file, not a folder"},
        {(dir / "folder.pmv").string(), "it is a folder"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(write_refusal(k.path), k.fault.empty() ? "" : "Couldn't write " + k.path + ": " + k.fault + advice);
    EXPECT_EQ(names_in(dir), (std::set<std::string>{"file", "folder.pmv"}));
    EXPECT_EQ(read_text(dir / "file"), "x");
}

} // namespace
