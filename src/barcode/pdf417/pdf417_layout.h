// Where the codewords of a PDF417 symbol stand: the number of rows and columns, and each row drawn as
// modules with its start and stop patterns and its row indicators. ISO/IEC 15438:2015, 5.2 and 5.3.
#pragma once

#include <cstdint>

namespace informula::barcode::pdf417 {

struct Size {
    int rows = 0;
    int columns = 0;
};

// The size for `codewords` in all (length descriptor, data and error correction): with `columns` 1 to 30
// those columns and the fewest rows that hold them; with 0 the column count whose symbol, drawn with rows
// three modules tall, comes nearest to twice as wide as tall (the fewer codewords left over, then the
// fewer columns, on a tie). False when no size of at most 90 rows and 928 codewords holds them.
bool ChooseSize(int codewords, int columns, bool compact, Size& out);

// The row indicators of row r, left and right, which tell a reader the rows, columns and level.
// ISO/IEC 15438:2015, 5.3.2.
int LeftRowIndicator(int row, const Size& size, int level);
int RightRowIndicator(int row, const Size& size, int level);

// Writes the modules of every row ("1" a bar, "0" a space; RowModules() characters each) to chars, row r
// at chars + r * stride. The codewords fill the rows left to right, top to bottom.
void RenderRows(const std::uint16_t* codewords, const Size& size, int level, bool compact, char* chars,
                int stride);

}  // namespace informula::barcode::pdf417
