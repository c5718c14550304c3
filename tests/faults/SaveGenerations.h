// The settings that the save helper writes in turn, one "generation" after
// the other, and how a test tells from a file which generation it holds.
// The text's length varies from one generation to the next, so that a file
// cut short or mixed from two writes cannot pass for a whole one.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "SettingsFile.h"

inline SSettings SettingsOfGeneration(int generation) {
  SSettings s;
  s.Data = QStringLiteral("generation %1 ").arg(generation) +
           QString(int(int64_t{generation} * 389 % 3000), QChar(u'a' + generation % 26));
  s.QRVersion = generation % 41;
  s.ECQuality = 1 + generation % 4;
  s.Multiplier = 1 + generation % 9;
  s.MPI = 72.0 + generation;
  s.PrPosition = generation % 9;
  s.PrOffsetX = -0.5 * generation;
  s.PrOffsetY = 0.25 * generation;
  return s;
}

// The generation named by a settings text, or -1.
inline int GenerationOf(const SSettings& s) {
  const QStringList words = s.Data.split(u' ');
  bool ok = false;
  const int generation = words.size() >= 2 && words[0] == QLatin1String("generation")
                             ? words[1].toInt(&ok) : -1;
  return ok ? generation : -1;
}

constexpr int kSaveHelperVersionInfo = 1000100;
