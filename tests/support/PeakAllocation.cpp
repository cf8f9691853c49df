// The heap count behind PeakAllocation. A sanitizer keeps its own count of the bytes it has
// handed out; a build without one gets it here: the program's malloc and its kin count the
// usable size of every block they hand out and take back, and pass the work on to the C
// library's allocator. Only the test programs that measure link it (nelvo_peakallocation).
#include "PeakAllocation.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define NELVO_SANITIZER_COUNTS_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define NELVO_SANITIZER_COUNTS_HEAP 1
#endif
#endif

#if defined(NELVO_SANITIZER_COUNTS_HEAP)

// Provided by the sanitizer runtimes.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

long long NelvoTest::heapBytesInUse()
{
    return __sanitizer_get_current_allocated_bytes ? static_cast<long long>(__sanitizer_get_current_allocated_bytes())
                                                   : -1;
}

#elif defined(__GLIBC__)

// The C library's own allocator, which every function below hands the work to.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
}

namespace {

// Signed: a block the count never saw (none is expected) must not wrap it around.
std::atomic<long long> g_heapInUse{0};

void* counted(void* block)
{
    if (block)
        g_heapInUse.fetch_add(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
    return block;
}

void uncount(void* block)
{
    if (block)
        g_heapInUse.fetch_sub(static_cast<long long>(malloc_usable_size(block)), std::memory_order_relaxed);
}

} // namespace

long long NelvoTest::heapBytesInUse()
{
    return g_heapInUse.load(std::memory_order_relaxed);
}

extern "C" {

__attribute__((visibility("default"))) void* malloc(std::size_t size) noexcept
{
    return counted(__libc_malloc(size));
}

__attribute__((visibility("default"))) void free(void* block) noexcept
{
    uncount(block);
    __libc_free(block);
}

__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) noexcept
{
    return counted(__libc_calloc(count, size));
}

__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) noexcept
{
    if (!block)
        return malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const long long before = static_cast<long long>(malloc_usable_size(block));
    void* moved = __libc_realloc(block, size);
    if (moved) {
        g_heapInUse.fetch_sub(before, std::memory_order_relaxed);
        counted(moved);
    }
    return moved;
}

__attribute__((visibility("default"))) void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept
{
    if (size != 0 && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, count * size);
}

__attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    return counted(__libc_memalign(alignment, size));
}

__attribute__((visibility("default"))) int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    void* block = __libc_memalign(alignment, size);
    if (!block)
        return ENOMEM;
    *result = counted(block);
    return 0;
}

__attribute__((visibility("default"))) void* valloc(std::size_t size) noexcept
{
    return counted(__libc_valloc(size));
}

__attribute__((visibility("default"))) void* pvalloc(std::size_t size) noexcept
{
    return counted(__libc_pvalloc(size));
}

} // extern "C"

#else

long long NelvoTest::heapBytesInUse()
{
    return -1;
}

#endif
