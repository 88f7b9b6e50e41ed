// The text a run of the interpreter appends to, held in locals: a
// std::string's own fields would be reloaded after every copy, since char
// stores may alias anything.
#ifndef SKELWY_PATTERN_INTERPRETER_OUTPUT_H_
#define SKELWY_PATTERN_INTERPRETER_OUTPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "pattern/program/program.h"

namespace skelwy::internal {

/// Appends to a string used as raw room: bytes [0, size()) are the text, and
/// at least kSlack bytes more always exist, so that a short text is copied
/// with one fixed-size move and a text can be read in whole 16-byte words.
/// The caller cuts the string to size() when done.
class Output {
 public:
  static constexpr std::size_t kSlack = 32;

  // `room` is a std::string, or a batch's room, which grows unfilled.
  template <typename Room>
  Output(Room& room, std::size_t size)
      : room_(&room), resize_(&Resize<Room>), most_(room.max_size()), size_(size) {
    if (room.size() < size + kSlack) {
      // Past half of what a string can hold the sum below could pass it;
      // that rare case is sized apart, to keep this inline.
      if (size <= most_ / 2) [[likely]] {
        room.resize(std::max<std::size_t>(256, size + kSlack + size / 2));
      } else {
        MakeRoomForHuge(size);
      }
    }
    data_ = room.data();
    cap_ = room.size();
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view(std::size_t from) const {
    return std::string_view(data_ + from, size_ - from);
  }
  void Truncate(std::size_t n) { size_ = n; }

  /// Room for `n` more bytes besides the slack.
  void Ensure(std::size_t n) {
    if (cap_ - size_ - kSlack >= n) [[likely]]
      return;
    Grow(n);
  }
  /// Appends a text of at most kTextSlack bytes that has kTextSlack readable
  /// bytes from `p` on; the slack is room enough.
  void AppendShort(const char* p, std::size_t n) {
    std::memcpy(data_ + size_, p, kTextSlack);
    size_ += n;
  }
  /// Appends a fixed text of the program's pool.
  void AppendFixed(const char* p, std::size_t n) {
    if (n <= kTextSlack) [[likely]] {
      AppendShort(p, n);
      if (cap_ - size_ >= kSlack) [[likely]]
        return;
      Grow(0);
      return;
    }
    Append(std::string_view(p, n));
  }
  void Append(std::string_view s) {
    Ensure(s.size());
    if (!s.empty()) std::memcpy(data_ + size_, s.data(), s.size());
    size_ += s.size();
  }

 private:
  // Beyond what a string can hold is beyond memory: it ends as running out
  // of memory does, and no sum wraps.
  [[gnu::noinline]] void MakeRoomForHuge(std::size_t size) {
    if (size > most_ - kSlack) throw std::bad_alloc();
    (void)resize_(room_, size + kSlack + std::min(size / 2, most_ - size - kSlack));
  }

  void Grow(std::size_t extra) {
    const std::size_t most = most_;
    if (extra > most - kSlack - size_) throw std::bad_alloc();
    const std::size_t cap = std::max(cap_ > most / 2 ? most : cap_ * 2, size_ + extra + kSlack);
    data_ = resize_(room_, cap);
    cap_ = cap;
  }

  template <typename Room>
  static char* Resize(void* room, std::size_t size) {
    Room& r = *static_cast<Room*>(room);
    r.resize(size);
    return r.data();
  }

  void* room_;
  char* (*resize_)(void* room, std::size_t size);
  std::size_t most_;
  char* data_;
  std::size_t size_;
  std::size_t cap_;
};

}  // namespace skelwy::internal

#endif  // SKELWY_PATTERN_INTERPRETER_OUTPUT_H_
