#pragma once

namespace zemrak {

// Writes the number as std::to_chars writes it without a format: the fewest significant
// digits that read back as exactly this value, in fixed or scientific notation, whichever is
// shorter (fixed on a tie; a whole number in fixed notation with all its digits). For
// libraries whose to_chars lacks floating point. Returns the end of what was written;
// `first` needs room for 64 characters.
char* writeShortest(char* first, float value);
char* writeShortest(char* first, double value);

}  // namespace zemrak
