#pragma once

#include <QString>

// Six letters and digits taken at a random place from the Base64 text of a
// fresh random identifier; keeps copies of files with the same name apart
// (a copied correction file is "<token>_<name>"). The token may repeat.
QString randomFileToken();
