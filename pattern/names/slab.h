// The memory of the name set's table: zeroed blocks, a large one taken
// straight from the system in whole huge pages, that grow where they lie.
#ifndef SKELWY_PATTERN_NAMES_SLAB_H_
#define SKELWY_PATTERN_NAMES_SLAB_H_

#include <cstddef>

namespace skelwy::internal::slab {

/// Fails as operator new does: through the new-handler when one is
/// installed (the program's ends the run at once, with no exception that
/// would itself need memory), else with std::bad_alloc.
[[noreturn]] void OutOfMemory();

/// The size of the block that Allocate(bytes) gives: a large one is a
/// whole number of huge pages.
std::size_t Rounded(std::size_t bytes);
/// A block of `bytes` zero bytes, `bytes` as Rounded gives it.
void* Allocate(std::size_t bytes);
/// Grows block `p` of `old_bytes` to `bytes` (both as Rounded gives them),
/// where it lies if it can; the bytes added are zero. Returns the block.
void* Grow(void* p, std::size_t old_bytes, std::size_t bytes);
/// Gives back what lies past the first `keep` bytes of block `p` of
/// `bytes`, where that frees whole pages; returns the block's size after.
std::size_t Trim(void* p, std::size_t bytes, std::size_t keep);
/// Asks for huge pages for the whole ones within [p, p + bytes), memory of
/// any allocator that is not touched yet: only a hint.
void AdviseHuge(void* p, std::size_t bytes);
/// Frees block `p` of `bytes`; nothing for a null `p`.
void Free(void* p, std::size_t bytes);

}  // namespace skelwy::internal::slab

#endif  // SKELWY_PATTERN_NAMES_SLAB_H_
