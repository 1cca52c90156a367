#pragma once

#include <vector>

// Sorts items (indices into keys) by ascending key, equal keys in the order
// they come in: what std::stable_sort does with a less-than on the keys, in
// three counting passes over the items instead of about log2(n) merge passes
// that read the keys at random. Keys are sizes (zero or more); a key below
// zero or not a number, or a list too short for the counts to pay, hands the
// whole sort to std::stable_sort.
void stableSortByFloatKey(std::vector<int>& items, const std::vector<float>& keys);
