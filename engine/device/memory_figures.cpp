#include "engine/device/memory_figures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace engine {

double MemoryFigures::processMemoryKB() const {
    // statm: total and resident size in pages.
    std::ifstream statm("/proc/self/statm");
    unsigned long long totalPages = 0, residentPages = 0;
    if (statm >> totalPages >> residentPages) {
        long pageSize = ::sysconf(_SC_PAGESIZE);
        if (pageSize > 0) return static_cast<double>(residentPages) * static_cast<double>(pageSize) / 1024.0;
    }
    // Elsewhere the peak is the best figure there is (kilobytes on Linux).
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) return static_cast<double>(usage.ru_maxrss);
    return 0;
}

}  // namespace engine
