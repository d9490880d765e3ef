#include "ui/qt/font_stand_ins.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

#include "ui/form.h"

namespace tolvane {

std::vector<FontStandIn> FontStandIns() {
  return {
      {form::kSong,
       {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC")}},
      {form::kLishu, {QStringLiteral("AR PL UKai CN")}},
  };
}

void InstallFontStandIns() {
  for (const FontStandIn& stand_in : FontStandIns()) {
    const QString face = QString::fromUtf8(
        stand_in.face.data(), static_cast<qsizetype>(stand_in.face.size()));
    if (!QFontDatabase::hasFamily(face)) {
      QFont::insertSubstitutions(face, stand_in.substitutes);
    }
  }
}

}  // namespace tolvane
