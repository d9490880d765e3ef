// What the handlers need of a window, and no more. Each front end implements
// it over its real controls; the tests implement it with a fake.
#ifndef TOLVANE_UI_CONVERT_VIEW_H_
#define TOLVANE_UI_CONVERT_VIEW_H_

#include <string>
#include <string_view>

namespace tolvane {

// The two text boxes: Text1 holds the ratio, Text2 the decibels.
enum class Box { kText1, kText2 };

class ConvertView {
 public:
  virtual ~ConvertView() = default;

  // The whole text of `box`, as UTF-8.
  virtual std::string Text(Box box) const = 0;
  // Replaces the whole text of `box`.
  virtual void SetText(Box box, std::string_view text) = 0;
  // Selects the whole text of `box`, so that typing replaces it.
  virtual void SelectAll(Box box) = 0;
  // Shows a modal message box owned by the window, with the information icon
  // and one OK button, and returns when the user has dismissed it.
  virtual void ShowWarning(std::string_view title,
                           std::string_view message) = 0;
  // The user's decimal separator, as UTF-8.
  virtual std::string DecimalSeparator() const = 0;
};

}  // namespace tolvane

#endif  // TOLVANE_UI_CONVERT_VIEW_H_
