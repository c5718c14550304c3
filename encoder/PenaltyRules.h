// The four penalty rules of a masked symbol, on bit lines of n modules
// (a row, or a column read from the top; n up to 177). EvaluatePenalty adds
// them over every row and column of a masked variant.
#pragma once

#include "BitLine.h"

// Runs of one colour: a run of L >= 5 modules adds L - 2.
int RunPenalty(const SBitLine& line, int n);
// 2 x 2 blocks of one colour between two neighbouring rows: 3 each.
int BlockPenalty(const SBitLine& upper, const SBitLine& lower, int n);
// Sequences dark, light, dark, dark, dark, light, dark found by the
// line's match scan: 40 for four light modules directly before, 40 for four
// directly after, each inside the line.
int FinderPenalty(const SBitLine& line, int n);
// Dark share p in tenths of a per cent (truncated): 10 x (|p - 500| / 50).
int BalancePenalty(int darkModules, int n);
