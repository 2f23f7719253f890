#pragma once
// Process-wide bookkeeping of live pictures and of how many hold a decoded
// bitmap. Single-threaded by design: everything runs on the GUI thread.

#include <set>

class StiPicture;

constexpr int DecodedLimit = 32;

// Every live StiPicture, ordered by address (so a document's pictures appear
// in list order).
const std::set<const StiPicture *> &PictureRegistry();
// The number of pictures that currently hold a decoded bitmap.
int DecodedCount();
