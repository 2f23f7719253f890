#pragma once
// The names of the kinds of STI file, the same for the editor's caption and
// library list and for the command line tool: fixed words in every language.

#include <QString>
#include <cstdint>

// "single page", "multi page" or "animation"; any other type code is read as
// a multi-page file and named so.
QString stiKindName(std::uint32_t typeCode);

// Whether typeCode is one of the three kinds (else it is read as multi page).
bool isKnownStiKind(std::uint32_t typeCode);
