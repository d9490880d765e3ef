#include "ui/qt/font_stand_ins.h"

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

QStringList FontFamilies(std::string_view face) {
  QStringList families{
      QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()))};
  for (const FontStandIn& stand_in : FontStandIns()) {
    if (stand_in.face == face) families += stand_in.substitutes;
  }
  return families;
}

}  // namespace tolvane
