#include "ui/qt/font_stand_ins.h"

#include <fontconfig/fontconfig.h>

#include <QFontDatabase>
#include <future>
#include <map>
#include <string>
#include <system_error>

#include "ui/form.h"

namespace tolvane {

std::vector<FontStandIn> FontStandIns() {
  return {
      {form::kSong,
       {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}},
      {form::kLishu, {QStringLiteral("AR PL UKai CN")}},
  };
}

namespace {

std::future<void>& FontConfigurationRead() {
  static std::future<void> read;
  return read;
}

QString ChooseFamily(std::string_view face) {
  const QString name =
      QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
  // hasFamily also knows a face by its other names, as 宋体 for SimSun.
  if (QFontDatabase::hasFamily(name)) return name;
  const QStringList installed = QFontDatabase::families();
  for (const FontStandIn& stand_in : FontStandIns()) {
    if (stand_in.face != face) continue;
    for (const QString& substitute : stand_in.substitutes) {
      if (installed.contains(substitute)) return substitute;
    }
  }
  return name;
}

}  // namespace

void StartReadingFontConfiguration() {
  try {
    FontConfigurationRead() = std::async(std::launch::async, [] { FcInit(); });
  } catch (const std::system_error&) {
    // Without a thread Qt reads the configuration itself, on first use.
  }
}

// One family, not a list of them: given a list, Qt looks the missing face up
// in fontconfig and asks it at once for the fallbacks of the face it found,
// for each font and script, which costs milliseconds at start-up. The font
// database read here is the one Qt loads for the first text anyway.
QString FontFamily(std::string_view face) {
  // Else Qt's first look-up would read the whole configuration a second
  // time, beside the thread.
  if (std::future<void>& read = FontConfigurationRead(); read.valid()) {
    read.get();
  }
  // Each look-up of a missing face asks fontconfig again, and the fonts
  // installed do not change while the program runs.
  static std::map<std::string, QString, std::less<>> chosen;
  auto found = chosen.find(face);
  if (found == chosen.end()) {
    found = chosen.emplace(std::string(face), ChooseFamily(face)).first;
  }
  return found->second;
}

}  // namespace tolvane
