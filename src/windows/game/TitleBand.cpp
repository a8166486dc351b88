/*
 * Holds and paints the game window's title band. ShowSetUpTitle and ReplaceTitle both store text
 * through SetTitleText, which keeps titleLength in step. They also set titleReplaced, which
 * TakeServerName checks before it appends the server name. GamePageCompleted and GamePageReloading
 * share gamePageCompleted and titleKeptOnReload, so a page reloaded after its renderer died is not
 * given a composed title a second time. Paint only reads this state.
 */
#include "windows/game/TitleBand.h"

#include <QApplication>
#include <QPainter>

#include "core/config/LauncherConfig.h"
#include "core/game/GameTitleRules.h"
#include "skin/QtConvert.h"

using skin::FromColourRef;
using skin::ToQRect;
using skin::ToQt;
using skin::ToRect;

void CTitleBand::SetUpFonts() {
  titleLogFont = QApplication::font();
  titleFont = titleLogFont;
  titleFont.setWeight(QFont::Bold);
}

void CTitleBand::SetUpBand(const LauncherSettings& settings) {
  titleRect = ToQRect(game::TitleBandRect(settings));
  titleColor = FromColourRef(static_cast<unsigned>(settings.titleColor));
}

void CTitleBand::SetTitleText(const std::string& text) {
  titleText = game::TitleText(text);
  titleLength = static_cast<int>(titleText.size());
}

void CTitleBand::ShowSetUpTitle(const std::string& text) {
  SetTitleText(text);
  titleReplaced = false;
}

void CTitleBand::ReplaceTitle(const std::string& text) {
  SetTitleText(text);
  titleReplaced = true;
}

bool CTitleBand::TakeServerName(const std::string& name) {
  serverName = name;
  // The name is kept even when it does not extend the title, so GetServerName still returns it.
  if (titleReplaced) return false;
  SetTitleText(game::TitleWithServerName(titleText.view(), serverName.view()));
  return true;
}

bool CTitleBand::GamePageCompleted() {
  // The flag is read and cleared together: only the first completion after a reload returns false,
  // and later completions compose again.
  const bool compose = !titleKeptOnReload;
  titleKeptOnReload = false;
  gamePageCompleted = true;
  return compose;
}

void CTitleBand::GamePageReloading() {
  // The same game page comes back: the title it had stays, with no second server suffix.
  if (gamePageCompleted) titleKeptOnReload = true;
}

void CTitleBand::Paint(QPainter& painter) const {
  painter.save();
  painter.fillRect(titleRect, FromColourRef(game::kTitleBandColour));
  painter.setPen(titleColor);
  painter.setFont(titleFont);
  painter.setClipRect(titleRect);
  painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop, ToQt(titleText.view()));
  // A long name is cut at its box and never runs over the title.
  const QRect nameBox = ToQRect(game::UserNameBox(userNameRight, ToRect(titleRect)));
  // This replaces the band's clip rectangle rather than narrowing it, and restore() afterwards
  // drops both clips.
  painter.setClipRect(nameBox);
  painter.drawText(nameBox, Qt::AlignRight | Qt::AlignTop, ToQt(userName.view()));
  painter.restore();
}
