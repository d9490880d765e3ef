/*
 * Each conversion reads one box, hands its text and the user's decimal separator to the core
 * conversion, and lets Apply write the result to the other box or show the warning.
 */
#include "ui/handlers.h"

#include <string>
#include <variant>

#include "core/gain.h"

namespace tolvane {
namespace {

void Apply(ConvertView& view, const ConversionOutcome& outcome, Box target) {
  if (const auto* text = std::get_if<std::string>(&outcome)) {
    view.SetText(target, *text);
  } else {
    // std::get throws for anything but a GainWarning, so a further outcome type would need its own
    // branch.
    view.ShowWarning(kWarningTitle,
                     MessageText(std::get<GainWarning>(outcome)));
  }
}

}  // namespace

void Convert1Click(ConvertView& view) {
  const std::string separator = view.DecimalSeparator();
  Apply(view, RatioToDecibels(view.Text(Box::kText1), separator), Box::kText2);
}

void Convert2Click(ConvertView& view) {
  const std::string separator = view.DecimalSeparator();
  Apply(view, DecibelsToRatio(view.Text(Box::kText2), separator), Box::kText1);
}

void ClearClick(ConvertView& view) {
  view.SetText(Box::kText1, "");
  view.SetText(Box::kText2, "");
}

void Text1GotFocus(ConvertView& view) { view.SelectAll(Box::kText1); }

void Text2GotFocus(ConvertView& view) { view.SelectAll(Box::kText2); }

}  // namespace tolvane
