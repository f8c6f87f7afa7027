/*
 * Provides flat combo boxes for the report windows. TrpCustomComboBox is an editable QComboBox
 * that paints its own frame, narrow button and arrow. It tracks a lit state from hover, edit focus
 * and the open list, places its line edit after an image area, and sets the popup's size and
 * position itself, opening upward when there is no room below. After placing or hiding the list it
 * calls the PopupShown/PopupHidden hooks. TrpFontComboBox fills the list with deduplicated,
 * case-insensitively sorted family names, carrying a TrueType bit under kFontTypeRole. It keeps
 * the most recently chosen fonts at the top, read from and written to the registry, and
 * recentCount_ is shared by filling, reading, choosing, writing and the item delegate. A preview
 * window beside the open list follows the highlighted entry through the delegate's painting.
 */
#include "reports/engine/ui/rpComboBox.h"
#include "core/gui/ColorConvert.h"
#include "platform/base/Registry.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>

namespace {

// Registry key for the remembered fonts, used when no other key is set.
const QString kDefaultMRUKey = QStringLiteral("\\Software\\ZiviVudire\\MRUFont");
// Holds the font-type bits; filled alongside Qt::UserRole for every entry.
constexpr int kFontTypeRole = Qt::UserRole + 1;

// The palette's Base colour serves as the "window colour" throughout the painting code.
QColor WindowColor() { return QApplication::palette().color(QPalette::Base); }

// A 3D edge of one pixel: `topLeft` on the upper and left lines, `bottomRight` on the others.
void DrawEdge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// drawRect with a pen covers one pixel past width and height, so the rectangle is shrunk by one to
// keep the frame inside r.
void FrameRect(QPainter& p, const QRect& r, const QColor& color) {
  p.setPen(color);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// The three rows of 5, 3 and 1 pixels.
void DrawArrow(QPainter& p, int x, int y) {
  p.setPen(Qt::black);
  // Row 0 spans x..x+4, row 1 x+1..x+3 and row 2 only x+2, which gives a downward triangle with
  // its top-left at (x, y).
  for (int row = 0; row < 3; ++row)
    p.drawLine(x + row, y + row, x + 4 - row, y + row);
}

} // namespace

// --- TrpCustomComboBox

TrpCustomComboBox::TrpCustomComboBox(QWidget* parent) : QComboBox(parent) {
  // Being editable is what provides lineEdit(). NoInsert keeps typed text from being added to the
  // list.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  resize(100, sizeHint().height());
  // The box paints its own frame, so the edit's frame would double it.
  lineEdit()->setFrame(false);
  // Focus changes of the edit repaint the box through eventFilter, because the lit state depends
  // on them.
  lineEdit()->installEventFilter(this);
  TakeFontHeight();
}

void TrpCustomComboBox::TakeFontHeight() {
  // One text line of the box's font gives the item height used by ListHeight and the font
  // delegate.
  itemHeight_ = QFontMetrics(font()).height();
  view()->setStyleSheet(QString());
}

void TrpCustomComboBox::SetEditIndent(int indent) {
  editIndent_ = indent;
  PlaceEdit();
}

void TrpCustomComboBox::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  lineEdit()->setReadOnly(readOnly);
}

int TrpCustomComboBox::ListHeight() const {
  // For example, with 12 visible items, 30 entries and 16-pixel items the height is 12*16+4 = 196;
  // with 3 entries it is 52.
  if (count() == 0 || maxVisibleItems() <= 0) return itemHeight_ + 4;
  return std::min(maxVisibleItems(), count()) * itemHeight_ + 4;
}

bool TrpCustomComboBox::IsHot() const { return dropped_ || lineEdit()->hasFocus() || mouseInside_; }

void TrpCustomComboBox::ShowValue(const QString& text) {
  // MatchFixedString compares case-insensitively, so "arial" finds "Arial".
  const int index = findText(text, Qt::MatchFixedString);
  // A listed text is shown in the list's spelling; an unlisted text leaves index -1 and no current
  // entry.
  const QString shown = index < 0 ? text : itemText(index);
  if (currentIndex() != index) setCurrentIndex(index);
  if (currentText() != shown) setEditText(shown);
}

void TrpCustomComboBox::PlaceEdit() {
  // Leaves 3 pixels for the frame and the image area on the left, and the button plus frame on the
  // right. Width 150 with indent 16 gives x 19 and width 150-11-7-16 = 116.
  lineEdit()->setGeometry(editIndent_ + 3, 3, width() - kButtonWidth - 7 - editIndent_, height() - 6);
}

void TrpCustomComboBox::showPopup() {
  // The base opens the list first; its geometry is then overridden.
  QComboBox::showPopup();
  QWidget* list = view()->window();
  const int listWidth = width() - 1;
  const int listHeight = ListHeight();
  QPoint at = mapToGlobal(QPoint(0, height()));
  const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  // Opens upward when the list's bottom would pass the screen's usable bottom. For example, a box
  // bottom at y 1000 with a 196-pixel list and a screen bottom at 1039 goes up, ending 2 pixels
  // above the box.
  droppedUpward_ = at.y() + listHeight > screen.bottom();
  if (droppedUpward_) at = mapToGlobal(QPoint(0, -listHeight - 2));
  list->setGeometry(QRect(at, QSize(listWidth, listHeight)));
  // dropped_ makes the box lit and draws the button pressed.
  dropped_ = true;
  update();
  // Called after placement, so overrides can read DroppedUpward().
  PopupShown();
}

void TrpCustomComboBox::hidePopup() {
  QComboBox::hidePopup();
  dropped_ = false;
  update();
  PopupHidden();
}

void TrpCustomComboBox::DrawImage(QPainter& painter, const QRect& rect) {
  // Without an indent there is no image area to fill.
  if (editIndent_ > 0) painter.fillRect(rect, WindowColor());
}

void TrpCustomComboBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  const int w = width(), h = height();
  // The button spans x from w-13 to w-3. The arrow starts at w-9, so for w 150 it covers 141..145
  // inside the button's 137..147.
  const QRect button(QPoint(w - kButtonWidth - 2, 2), QPoint(w - 3, h - 3));
  const int arrowX = w + 6 - kButtonWidth - 4, arrowY = qRound((h - 4) / 2.0) + 1;
  // A disabled box shows only the button-face fill, an inner frame and the arrow, with no edge or
  // button look.
  if (!isEnabled()) {
    p.fillRect(all, ToQColor(clBtnFace));
    FrameRect(p, all.adjusted(2, 2, -2, -2), WindowColor());
    DrawArrow(p, arrowX, arrowY);
    return;
  }
  p.fillRect(all.adjusted(2, 2, -2, -2), WindowColor());
  // The image area runs from x 3 to editIndent_+2, that is, editIndent_ pixels wide.
  DrawImage(p, QRect(QPoint(3, 3), QPoint(editIndent_ + 2, h - 4)));
  FrameRect(p, all.adjusted(1, 1, -1, -1), ToQColor(clBtnFace));
  FrameRect(p, all.adjusted(2, 2, -(kButtonWidth + 3), -2), WindowColor());
  const bool hot = IsHot();
  // While lit, the outer edge looks sunken (dark above and left); otherwise it is a flat frame.
  if (hot)
    DrawEdge(p, all.adjusted(0, 0, -1, -1), palette().color(QPalette::Dark), palette().color(QPalette::Light));
  else
    FrameRect(p, all, ToQColor(clBtnFace));
  p.fillRect(button, ToQColor(clBtnFace));
  int shift = 0;
  // Open: the button looks pressed and the arrow moves one pixel down and right. Lit: the button
  // looks raised. Otherwise it gets only a window-coloured frame.
  if (dropped_) {
    DrawEdge(p, button, palette().color(QPalette::Dark), palette().color(QPalette::Light));
    shift = 1;
  } else if (hot) {
    DrawEdge(p, button, palette().color(QPalette::Light), palette().color(QPalette::Dark));
  } else {
    FrameRect(p, button.adjusted(0, 0, 1, 1), WindowColor());
  }
  p.setPen(hot ? ToQColor(clBtnFace) : WindowColor());
  // The line just left of the button separates it from the text area.
  p.drawLine(button.left() - 1, button.top(), button.left() - 1, button.bottom());
  DrawArrow(p, arrowX + shift, arrowY + shift);
}

void TrpCustomComboBox::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  PlaceEdit();
}

void TrpCustomComboBox::showEvent(QShowEvent* event) {
  QComboBox::showEvent(event);
  PlaceEdit();
}

void TrpCustomComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  // A new font changes the item height, and with it the list height.
  if (event->type() == QEvent::FontChange) TakeFontHeight();
  if (event->type() == QEvent::EnabledChange) update();
}

void TrpCustomComboBox::enterEvent(QEnterEvent* event) {
  QComboBox::enterEvent(event);
  mouseInside_ = true;
  update();
}

void TrpCustomComboBox::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  mouseInside_ = false;
  update();
}

bool TrpCustomComboBox::eventFilter(QObject* watched, QEvent* event) {
  // The event is still passed to QComboBox, so its own handling of the edit goes on.
  if (watched == lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return QComboBox::eventFilter(watched, event);
}

// --- TrpFontPreview

TrpFontPreview::TrpFontPreview(QWidget* box)
    : QWidget(box, Qt::ToolTip | Qt::FramelessWindowHint), panel_(new QLabel(this)) {
  resize(200, 50);
  // The label covers the whole 200 x 50 window.
  panel_->setGeometry(rect());
  panel_->setAlignment(Qt::AlignCenter);
  panel_->setFrameStyle(QFrame::Box | QFrame::Plain);
  panel_->setAutoFillBackground(true);
  QPalette colours = panel_->palette();
  // Coloured like a text field rather than like a window.
  colours.setColor(QPalette::Window, palette().color(QPalette::Base));
  colours.setColor(QPalette::WindowText, palette().color(QPalette::Text));
  panel_->setPalette(colours);
  // Stays hidden until the font list opens.
  hide();
}

void TrpFontPreview::ShowFont(const QString& family) {
  QFont font(family);
  // Each family is shown at 18 points under its own name.
  font.setPointSize(18);
  panel_->setFont(font);
  panel_->setText(family);
}

// The last family passed to ShowFont.
QString TrpFontPreview::Family() const { return panel_->text(); }

// --- TrpFontComboBox

// Draws a font entry: its mark, its name 17 pixels in, and the line under the
// remembered fonts; the highlighted entry shows in the preview.
class TrpFontItemDelegate : public QStyledItemDelegate {
public:
  explicit TrpFontItemDelegate(TrpFontComboBox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Selected rows use the highlight colours for both background and text.
    const bool highlighted = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, option.palette.color(highlighted ? QPalette::Highlight : QPalette::Base));
    const QString name = index.data(Qt::DisplayRole).toString();
    // Entries whose type has the kTrueType bit get the 15-pixel mark, one pixel in and centred
    // vertically.
    if (index.data(kFontTypeRole).toInt() & TrpFontComboBox::kTrueType) {
      const QImage mark = rpTrueTypeMark();
      p->drawImage(option.rect.left() + 1, option.rect.top() + (option.rect.height() - mark.height()) / 2, mark);
    }
    p->setPen(option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    // The text starts 17 pixels in, after the mark's column, whether or not the mark is drawn.
    const QRect text = option.rect.adjusted(17, 0, 0, 0);
    p->drawText(text,
                int(Qt::AlignVCenter | Qt::TextSingleLine) |
                    (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                name);
    const int recent = box_->RecentCount();
    // The separator is drawn twice: at the bottom of the last remembered row and at the top of the
    // first ordinary row. With 3 remembered fonts, those are rows 2 and 3.
    if (box_->ShowMRU() && recent > 0 && (index.row() == recent - 1 || index.row() == recent)) {
      p->setPen(option.palette.color(QPalette::Dark));
      const int y = index.row() == recent - 1 ? option.rect.bottom() : option.rect.top();
      p->drawLine(option.rect.left(), y, option.rect.right(), y);
    }
    // Painting the highlighted row updates the preview, so the preview follows the highlight as
    // the list repaints.
    if (highlighted && box_->Preview()) box_->Preview()->ShowFont(name);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Rows are at least 13 pixels high, so the mark fits, and 17 pixels wider for the mark column.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 17,
                 std::max(rpTrueTypeMark().height() + 1, box_->ItemHeight()));
  }

private:
  TrpFontComboBox* box_;
};

QImage rpTrueTypeMark() {
  // Drawn once on the first call and returned unchanged afterwards: a grey "T" with a black "T" 5
  // pixels to its right.
  static const QImage mark = [] {
    QImage image(15, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawText(QRect(0, 0, 10, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("T"));
    p.setPen(Qt::black);
    p.drawText(QRect(5, 0, 10, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("T"));
    return image;
  }();
  return mark;
}

QString rpFamilyName(const QString& listed) {
  // Strips only one final bracket group that follows a space; "A [b] [c]" becomes "A [b]", and a
  // name without one is returned unchanged.
  static const QRegularExpression foundry(QStringLiteral("^(.+) \\[[^\\]]*\\]$"));
  const QRegularExpressionMatch match = foundry.match(listed);
  return match.hasMatch() ? match.captured(1) : listed;
}

// Shows 12 rows and reserves a 16-pixel image area for the mark. It is read-only, so a font can
// only be picked from the list.
TrpFontComboBox::TrpFontComboBox(QWidget* parent) : TrpCustomComboBox(parent), mruRegKey_(kDefaultMRUKey) {
  SetDropDownCount(12);
  resize(150, height());
  SetEditIndent(16);
  SetReadOnly(true);
  setItemDelegate(new TrpFontItemDelegate(this));
  preview_ = new TrpFontPreview(this);
  // activated is emitted for user picks, not for setCurrentIndex calls made by the code.
  connect(this, &QComboBox::activated, this, &TrpFontComboBox::FontChosen);
  connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &TrpFontComboBox::FillFontList);
  // Filled once the window exists, as a loaded component is.
  QTimer::singleShot(0, this, [this] {
    // Skipped when the list was already filled before the timer fired.
    if (count() == 0) FillFontList();
  });
}

void TrpFontComboBox::SetMRURegKey(const QString& key) { mruRegKey_ = key.isEmpty() ? kDefaultMRUKey : key; }

void TrpFontComboBox::FillFontList() {
  // The application removes its own fonts while it ends: nothing is shown any more.
  if (QCoreApplication::closingDown()) return;
  // While this is set, FontChosen ignores activations caused by the refill.
  filling_ = true;
  const QString kept = currentText();
  QStringList families;
  for (const QString& family : QFontDatabase::families())
    families.append(rpFamilyName(family));
  families.removeDuplicates();
  std::sort(families.begin(), families.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
  clear();
  for (const QString& family : families)
    addItem(family, QFontDatabase::isScalable(family) && !QFontDatabase::isBitmapScalable(family) ? kTrueType : 0);
  for (int i = 0; i < count(); ++i)
    setItemData(i, itemData(i), kFontTypeRole);
  // clear() removed any remembered entries, so the count starts again before ReadRecent re-adds
  // them.
  recentCount_ = 0;
  if (showMRU_) ReadRecent();
  // The box goes on showing the font it showed (the selected text's, which
  // the system may lack, or none), never one it did not choose.
  const int keptIndex = kept.isEmpty() ? -1 : findText(kept, Qt::MatchFixedString);
  // With -1, no entry is current. The kept text is then put back, because clearing the index
  // clears the edit text.
  setCurrentIndex(keptIndex);
  if (keptIndex < 0) setEditText(kept);
  filling_ = false;
}

void TrpFontComboBox::ReadRecent() {
  // The key is created when missing, so the reads below have a place to look.
  TRegistry& registry = TRegistry::Root();
  registry.CreateKey(mruRegKey_);
  // Reads slot 4 down to slot 0, inserting each at row 0, so Font0 ends up first.
  for (int i = kMaxRecent - 1; i >= 0; --i) {
    const QString digit = QString::number(i);
    const std::optional<TRegValue> name = registry.ReadValue(mruRegKey_, QStringLiteral("Font") + digit);
    const QString family = name ? name->Text : QString();
    // Accepted only when the family is installed and its first match lies below the remembered
    // rows, which keeps out duplicates. If Font3 "Arial" has been taken, Font1 "Arial" matches row
    // 0 < 1 and is refused.
    if (!family.isEmpty() && findText(family, Qt::MatchFixedString) >= recentCount_) {
      const std::optional<TRegValue> type = registry.ReadValue(mruRegKey_, QStringLiteral("FontType") + digit);
      insertItem(0, family, int(type ? type->Dword : 0));
      setItemData(0, int(type ? type->Dword : 0), kFontTypeRole);
      ++recentCount_;
    } else {
      // Refused or empty slots are blanked in the registry; WriteRecent later rewrites all slots
      // in order.
      registry.WriteValue(mruRegKey_, QStringLiteral("Font") + digit, TRegValue::String(QString()));
      registry.WriteValue(mruRegKey_, QStringLiteral("FontType") + digit, TRegValue::FromDword(0));
    }
  }
}

void TrpFontComboBox::FontChosen(int index) {
  // The preview closes on any pick, before the checks below.
  if (preview_) preview_->hide();
  // Picks during a refill are ignored, as is row 0; with remembered fonts, row 0 is already the
  // newest.
  if (filling_ || index <= 0) return;
  if (showMRU_) {
    const QString family = itemText(index);
    // The case-sensitive first match is the remembered copy when there is one, since those rows
    // come first.
    const int first = findText(family, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    const QVariant type = itemData(first, kFontTypeRole);
    // A font not yet remembered is copied to the top. With 5 already remembered, the oldest has
    // moved to row 5 by the insert and is removed there. For example, picking "Verdana" at row 40
    // drops the old row-4 font.
    if (first >= recentCount_) {
      insertItem(0, family, type);
      setItemData(0, type, kFontTypeRole);
      if (recentCount_ == kMaxRecent)
        removeItem(kMaxRecent);
      else
        ++recentCount_;
    } else {
      // An already remembered font moves to the top; the count stays the same.
      removeItem(first);
      insertItem(0, family, type);
      setItemData(0, type, kFontTypeRole);
    }
    setCurrentIndex(0);
    WriteRecent();
  }
  // Emitted for every accepted pick, whether or not recent fonts are kept.
  emit Click();
}

void TrpFontComboBox::WriteRecent() {
  TRegistry& registry = TRegistry::Root();
  // All five slots are written, with those beyond recentCount_ blanked, so older entries cannot
  // survive a shrinking list.
  for (int i = 0; i < kMaxRecent; ++i) {
    const bool recent = i < recentCount_;
    const QString digit = QString::number(i);
    registry.WriteValue(mruRegKey_, QStringLiteral("Font") + digit, TRegValue::String(recent ? itemText(i) : QString()),
                        true);
    registry.WriteValue(mruRegKey_, QStringLiteral("FontType") + digit,
                        TRegValue::FromDword(recent ? itemData(i, kFontTypeRole).toUInt() : 0), true);
  }
}

void TrpFontComboBox::DrawImage(QPainter& painter, const QRect& rect) {
  TrpCustomComboBox::DrawImage(painter, rect);
  // The mark is shown only when the edit text names a listed TrueType family; unlisted text gets
  // just the base fill.
  const int index = findText(currentText(), Qt::MatchFixedString);
  if (index < 0 || !(itemData(index, kFontTypeRole).toInt() & kTrueType)) return;
  const QImage mark = rpTrueTypeMark();
  painter.drawImage(rect.left(), rect.top() + (rect.height() - mark.height()) / 2, mark);
}

void TrpFontComboBox::PopupShown() {
  // When the current row is below 5, or there is none (-1), the list's highlight starts at row 0.
  if (currentIndex() < kMaxRecent) view()->setCurrentIndex(model()->index(0, 0));
  if (!preview_) return;
  preview_->ShowFont(currentText());
  const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
  QPoint at = mapToGlobal(QPoint(width(), height()));
  // The preview sits at the box's bottom-right corner. If it would pass the screen's right edge,
  // it moves to the box's left side, one pixel clear of it.
  if (at.x() + preview_->width() > screen.right()) at.setX(mapToGlobal(QPoint(0, 0)).x() - 1 - preview_->width());
  // When the list opened upward, the preview sits above the box instead, ending at the box's top.
  if (DroppedUpward()) at.setY(mapToGlobal(QPoint(0, 0)).y() - preview_->height());
  preview_->move(at);
  preview_->show();
}

void TrpFontComboBox::PopupHidden() {
  if (preview_) preview_->hide();
}
