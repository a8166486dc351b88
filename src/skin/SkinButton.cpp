/*
 * Implements a button drawn from skin images on QAbstractButton. Create places the button and
 * picks push, toggle or radio behaviour from a style word. SetImages installs a picture for each
 * state, plus an optional mask that both shapes the widget and hides pixels while drawing.
 * paintEvent draws one look chosen from enabled, pressed, checked, hover and focus state. A click
 * opens an optional link and then emits Command with the control id. The checked state lives in
 * this class's own field, not Qt's checkable state, and a radio clears the checked radios that
 * share its parent.
 */
#include "skin/SkinButton.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "core/platform/CodePage.h"
#include "skin/ImageCut.h"
#include "skin/PixelRegion.h"
#include "skin/QtConvert.h"
#include "skin/UrlOpener.h"

namespace {
using skin::ToQt;
// When this style bit is set, Create shows the button; without it Create leaves visibility as it
// is.
constexpr unsigned kVisibleStyle = 0x10000000u;
// For the shape, mask pixels of exactly this RGB colour, alpha ignored, lie outside the button.
const QRgb kMaskKey = qRgb(255, 0, 255);

// A null pointer and a null image both mean that state has no picture.
std::optional<QImage> Take(const QImage* image) {
  if (!image || image->isNull()) return std::nullopt;
  return *image;
}

// The button's shape: every mask pixel that is not the key colour.
QRegion ShapeFromMask(const QImage& mask) {
  return RegionWhere(mask,
                     [](QRgb pixel) { return (pixel & 0xFFFFFFu) != (kMaskKey & 0xFFFFFFu); });
}
}  // namespace

CxSkinButton::CxSkinButton(QWidget* parent) : QAbstractButton(parent) {
  captionColour = palette().color(QPalette::ButtonText);
  // Mouse tracking makes move events arrive with no button held, which is how the class's own
  // hovering flag gets set. Qt's hover attribute stays off.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover, false);
  // Connected first, so the link opens before the owner hears of the click.
  connect(this, &QAbstractButton::clicked, this, &CxSkinButton::OnClicked);
}

CxSkinButton::~CxSkinButton() = default;

bool CxSkinButton::Create(const std::string& caption, unsigned style, const QRect& rect,
                          QWidget* parent, int id) {
  // Without a parent nothing changes and the call fails.
  if (!parent) return false;
  setParent(parent);
  mode = skin::ButtonModeFromStyle(style);
  setText(ToQt(caption));
  setGeometry(rect);
  controlId = id;
  // For id 7 the object is named "control7" and also carries the id as a property.
  setObjectName(QStringLiteral("control%1").arg(id));
  setProperty("controlId", id);
  if (style & kVisibleStyle) show();
  return true;
}

void CxSkinButton::SetImages(const QImage* normal, const QImage* down, const QImage* over,
                             const QImage* disabled, const QImage* focus, const QImage* mask,
                             int drawModeValue, int borderFlag, int margin) {
  normalImage = Take(normal);
  downImage = Take(down);
  overImage = Take(over);
  focusImage = Take(focus);
  // A missing disabled picture falls back to the normal one, which may itself be absent.
  disabledImage = disabled && !disabled->isNull() ? Take(disabled) : normalImage;
  maskImage.reset();
  drawMode = skin::ClampDrawMode(drawModeValue);
  border = borderFlag;
  focusMargin = skin::ClampFocusMargin(margin);
  if (mask && !mask->isNull()) {
    maskImage = *mask;
    const QRegion shape = ShapeFromMask(*mask);
    // An all-key mask hides the button entirely.
    setMask(shape.isEmpty() ? QRegion(-1, -1, 1, 1) : shape);
    // In unscaled mode the widget takes the mask's size, so the shape and the pixels line up.
    if (drawMode == skin::DrawMode::Unscaled) resize(mask->size());
  }
  update();
}

void CxSkinButton::SetTipText(const std::string& text) { setToolTip(ToQt(text)); }

QColor CxSkinButton::SetCaptionColour(const QColor& colour) {
  const QColor previous = captionColour;
  captionColour = colour;
  update();
  return previous;
}

void CxSkinButton::SetLink(const std::string& text) {
  linkUrl = skin::LinkFromSetting(text);
  linkFromPage = false;
}

void CxSkinButton::SetPageLink(const std::string& address) {
  linkUrl = skin::LinkFromSetting(address);
  linkFromPage = true;
}

void CxSkinButton::SetCheck(bool check) {
  // A push button never stays checked. Checking a radio then unchecks its siblings.
  checked = mode == skin::ButtonMode::Push ? false : check;
  if (checked && mode == skin::ButtonMode::Radio) ClearRadioSiblings();
  update();
}

// Only direct children of the same parent that are CxSkinButton radios form the group; each
// checked one is cleared and repainted.
void CxSkinButton::ClearRadioSiblings() {
  if (!parentWidget()) return;
  for (QObject* object : parentWidget()->children()) {
    auto* other = qobject_cast<CxSkinButton*>(object);
    if (!other || other == this || other->mode != skin::ButtonMode::Radio || !other->checked)
      continue;
    other->checked = false;
    other->update();
  }
}

void CxSkinButton::OnClicked() {
  pressTracking = false;
  // The link opens with its origin, page or package, as set by SetPageLink or SetLink.
  if (!linkUrl.empty())
    skin::OpenUrl(linkUrl, linkFromPage ? skin::LinkOrigin::Page : skin::LinkOrigin::Package);
  emit Command(controlId);
}

void CxSkinButton::mousePressEvent(QMouseEvent* event) {
  // A left press drops the hover look so the pressed look shows. The base then sets the down
  // state, and tracking starts only after that.
  if (event->button() == Qt::LeftButton && hovering) hovering = false;
  QAbstractButton::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) pressTracking = true;
}

void CxSkinButton::mouseMoveEvent(QMouseEvent* event) {
  // Movement brings the hover look back unless a left-button press on this button is still held.
  if (!(pressTracking && (event->buttons() & Qt::LeftButton)) && !hovering) {
    hovering = true;
    update();
  }
  // While held, the base keeps the pushed look following the cursor.
  QAbstractButton::mouseMoveEvent(event);
}

void CxSkinButton::mouseReleaseEvent(QMouseEvent* event) {
  // This runs before the base release emits clicked, so Command's receiver already sees the new
  // checked state. A toggle flips, a radio becomes checked, and a release outside the button
  // changes nothing.
  if (event->button() == Qt::LeftButton && mode != skin::ButtonMode::Push &&
      rect().contains(event->position().toPoint()))
    SetCheck(mode == skin::ButtonMode::Toggle ? !checked : true);
  if (event->button() == Qt::LeftButton) pressTracking = false;
  QAbstractButton::mouseReleaseEvent(event);
}

void CxSkinButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press: two clicks, never a double-click notification.
  mousePressEvent(event);
}

void CxSkinButton::leaveEvent(QEvent* event) {
  hovering = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CxSkinButton::focusOutEvent(QFocusEvent* event) {
  // Losing focus ends press tracking, so a later move can show the hover look again.
  pressTracking = false;
  QAbstractButton::focusOutEvent(event);
}

void CxSkinButton::keyPressEvent(QKeyEvent* event) {
  // Only the first, non-repeated Space press changes the checked state. The base still handles the
  // key and turns it into a click.
  if (mode != skin::ButtonMode::Push && event->key() == Qt::Key_Space && !event->isAutoRepeat())
    SetCheck(mode == skin::ButtonMode::Toggle ? !checked : true);
  QAbstractButton::keyPressEvent(event);
}

// The hint is the normal picture's size, or 0x0 without one.
QSize CxSkinButton::sizeHint() const { return normalImage ? normalImage->size() : QSize(0, 0); }

CxSkinButton::Look CxSkinButton::CurrentLook() const {
  if (!isEnabled()) return Look::Disabled;
  // Looks are tried in order: disabled, pressed or checked, then hover, focus and normal. Over and
  // Focus are chosen only when their picture exists, so paintEvent draws them without checking.
  // Without a normal picture, hover and focus are ignored.
  if (isDown() || checked) return Look::Pressed;
  if (!normalImage) return Look::Normal;
  if (hovering && overImage) return Look::Over;
  if (hasFocus() && focusImage) return Look::Focus;
  return Look::Normal;
}

void CxSkinButton::DrawImage(QPainter& painter, const QImage& image, const QRect& r) const {
  QImage shown = image;
  if (maskImage) {
    // Black mask pixels show the image; the rest keeps what lies below.
    const QSize size = drawMode == skin::DrawMode::Stretched ? r.size() : image.size();
    shown = image.scaled(size).convertToFormat(QImage::Format_ARGB32);
    const QImage m = maskImage->scaled(size).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
      const auto* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(y));
      for (int x = 0; x < shown.width(); ++x)
        if ((mrow[x] & 0xFFFFFFu) != 0) row[x] = 0;
    }
  }
  switch (drawMode) {
    case skin::DrawMode::Tiled:
      painter.drawTiledPixmap(r, QPixmap::fromImage(shown));
      break;
    case skin::DrawMode::Unscaled:
      // Unscaled drawing shows the smaller of the widget and the picture in each direction, from
      // the top-left.
      painter.drawImage(
          r.topLeft(), shown,
          QRect(0, 0, qMin(r.width(), shown.width()), qMin(r.height(), shown.height())));
      break;
    case skin::DrawMode::Stretched:
      painter.drawImage(r, shown);
      break;
  }
}

QFont CxSkinButton::CaptionFont() const { return QApplication::font("QMenu"); }

void CxSkinButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(CaptionFont());
  const QRect r = rect();
  const QColor face = palette().color(QPalette::Button);
  QRect t = r.adjusted(CaptionMargin(), 0, -CaptionMargin(), 0);
  const int flags = Qt::AlignCenter | Qt::TextSingleLine;

  switch (CurrentLook()) {
    case Look::Disabled:
      if (disabledImage)
        DrawImage(painter, *disabledImage, r);
      else
        painter.fillRect(r, face);
      if (border) qDrawShadePanel(&painter, r, palette(), false, 2);
      // The disabled caption is drawn twice: in the light colour, then in the disabled colour one
      // pixel up and left, for an engraved look. The early return skips the focus frame and the
      // caption colour.
      painter.setPen(palette().color(QPalette::Light));
      painter.drawText(t, flags, text());
      t.translate(-1, -1);
      painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
      painter.drawText(t, flags, text());
      return;
    case Look::Pressed:
      if (downImage)
        DrawImage(painter, *downImage, r);
      else
        painter.fillRect(r, face);
      // The pressed caption moves one pixel down and right, over a sunken panel.
      t.translate(1, 1);
      if (border) qDrawShadePanel(&painter, r, palette(), true, 2);
      break;
    case Look::Over:
      DrawImage(painter, *overImage, r);
      if (border) qDrawShadePanel(&painter, r, palette(), false, 2);
      break;
    case Look::Focus:
      DrawImage(painter, *focusImage, r);
      if (border) qDrawShadePanel(&painter, r, palette(), false, 2);
      break;
    case Look::Normal:
      if (normalImage)
        DrawImage(painter, *normalImage, r);
      else
        painter.fillRect(r, face);
      if (border) qDrawShadePanel(&painter, r, palette(), false, 2);
      break;
  }
  if (hasFocus() && focusMargin > 0) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus frame is inset by focusMargin on every side and drawn only when that margin is
    // positive.
    option.rect = r.adjusted(focusMargin, focusMargin, -focusMargin, -focusMargin);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
  painter.setPen(captionColour);
  painter.drawText(t, flags, text());
}

std::array<QImage, 3> CutButtonImages(const QImage& style, const GamePicItem& picture) {
  // Only the left and top of each source area are used.
  const std::array<skin::Rect, 3> sources = skin::ButtonImageSources(picture);
  std::array<QImage, 3> images;
  // Each image has the picture's size, wherever its area lies; a top past the 32-bit range
  // saturates and stays outside the image.
  for (std::size_t k = 0; k < 3; ++k)
    images[k] =
        skin::CutImage(style, sources[k].left, sources[k].top, picture.width, picture.height);
  return images;
}
