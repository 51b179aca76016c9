/*
 * Makes the directory with mkdtemp, which fills in the pattern's X's, and deletes the tree on
 * destruction.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>

namespace wendlow::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-test-XXXXXX").string();
    // When mkdtemp fails, path_ stays empty and the destructor removes nothing.
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace wendlow::testing
