#pragma once

#include "executor/calib/LenPar.h"

#include <string>

// The lens correction file: the binary form (magic "KQWCLDT", read and written) and the
// sectioned key-value text form (read only). Paths are opened as given.
namespace executor::lens {

// Any file whose first seven bytes are not the magic is read as text. A text file that reads
// becomes version 'P' with its coefficients computed. On failure the record keeps what it held,
// except that its grids are emptied when the file cannot be opened.
bool loadLensFile(const std::string& path, tagLenPar& par);
// Writes the binary form through a temporary file renamed over the target.
bool saveLensFile(const std::string& path, const tagLenPar& par);

// The binary form's bytes, and reading them into a record (false, record unchanged, when the
// bytes are cut short, refused or hold counts that run past their place or the end).
std::string binaryLensBytes(const tagLenPar& par);
bool readBinaryLens(const std::string& bytes, tagLenPar& par);
// The text form from its path into the record (false, record unchanged, on failure).
bool readTextLens(const std::string& path, tagLenPar& par);

} // namespace executor::lens
