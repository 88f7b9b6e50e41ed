// The fuzz targets' bodies, shared by the libFuzzer binaries, their replayers
// and the unit test that replays the corpora. Each takes one input and
// returns what it found wrong, or the empty text.
#ifndef SKELWY_FUZZ_TARGETS_H_
#define SKELWY_FUZZ_TARGETS_H_

#include <string>
#include <string_view>

namespace skelwy::fuzz {

/// Input: a flags byte (bit 0 switches collapsing on), a seed byte, then the
/// pattern. Compiles it, checks the error or draws a few names, and checks
/// them: valid UTF-8, collapsed when asked, the same again for the same
/// seed, and among the tree's enumerated texts when those are few.
std::string CompileAndDraw(std::string_view input);

/// Input: the arguments, separated by NUL bytes. Reads them as the command
/// line, then does what the tool would, into a string: the version line or
/// template list, or a few draws printed in the grid. Inputs that could
/// ask for help are skipped, since the help action ends the process.
std::string CommandLine(std::string_view input);

/// Input: any bytes. Title-cases them: valid UTF-8 must stay valid, and a
/// text without a cased code point must come back unchanged.
std::string Capitalize(std::string_view input);

/// Input: a flags byte (bit 0 switches collapsing on, bit 1 a large table
/// budget, the other six bits are the seed), then the pattern. Draws from
/// it in every way and checks that they agree: a batch and single draws
/// make the same names from equal generators and from the same index
/// function answers; when the ways are few, every name drawn is one that
/// enumeration found, and each enumerated way, answered to the index
/// function, is drawn again; and the tables a random draw takes make each
/// name exactly as likely as the choices they stand for.
std::string Agreement(std::string_view input);

/// Input: a flags byte (bits 0-2 the generator: seeded, constant zeros,
/// constant ones, a constant of a range of no power of two, ..., 7 an index
/// function answering from the script that throws at 0xFF when bit 7 is
/// set; bits 3-4 the table budget, 0 to SIZE_MAX; bit 5 collapsing; bit 6
/// an empty dictionary), the pattern, a NUL byte, then pairs of a call and
/// its argument: batches (of counts no memory could hold at times),
/// appends, draws, distinct names, counts with caps at both ends, and a
/// moved-from copy. Checks what the headers promise: huge counts throw
/// std::bad_alloc, a throw leaves the output as it was, constant
/// generators end, a moved-from pattern draws as before.
std::string Api(std::string_view input);

/// Input: a flags byte (bits 0-1 the units, as LearnUnits numbers them;
/// bits 2-5 the most syllables a shape takes), then names separated by
/// line feeds. Learns them and checks what learn.h promises: a bad list
/// or name is refused with its code and index, every name is made (by an
/// oracle apart from the engine, and by CanMake where its work allows),
/// every draw is a name the pattern makes,
/// the lists are sorted, of learned letters and no larger than the names,
/// and another order of the names learns the same.
std::string Learning(std::string_view input);

/// Whether the command-line target skips `input`.
bool MayRequestHelp(std::string_view input);

}  // namespace skelwy::fuzz

#endif  // SKELWY_FUZZ_TARGETS_H_
