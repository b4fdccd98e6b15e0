#pragma once

#include "game/format/JigsawHeader.h"
#include "game/pieces/PieceTemplate.h"

#include <cstdint>

// Cutting numbers templates by their place in the list, so a jigsaw keeps
// the list its first cut used: the identities of those templates sit in the
// header's spare bytes (which older readers skip and every rewrite keeps),
// and later cuts of the same seed take them again, whatever has been added,
// removed or switched off since.

// Identity of a template's shape (its sides; not its name).
uint64_t TemplateId(const TPieceTemplate& t);

// The most templates one jigsaw can keep.
inline constexpr int MaxRecordedTemplates = 378;

// The templates a cut of header uses: those recorded for its seed; for a
// saved game from before records, none (as it was cut then); else the
// enabled ones of installed (at most MaxRecordedTemplates), which are then
// recorded. A recorded template no longer installed keeps its place as a
// shape without sides: its edges are drawn straight.
TPieceTemplates TemplatesForCut(TJigsawHeader& header, const TPieceTemplates& installed);

// Records the enabled templates of installed for header's next cuts (a new
// choice of fun pieces for the open game).
void RecordTemplates(TJigsawHeader& header, const TPieceTemplates& installed);

// The recorded identities, when header holds a record for its seed.
bool RecordedTemplateIds(const TJigsawHeader& header, std::vector<uint64_t>& ids);
