/*
 * Chooses once per process how the browser engine draws. It reads the OpenGL renderer's name by
 * making a context current on an offscreen surface, then hands that name, the override variable
 * and the package keys to drawing::ChooseDrawingPath. The choice is applied through Qt Quick's
 * graphics API and the engine's flags variable, then logged. Because both settings must be in
 * place before the engine starts, the first result is cached and returned unchanged afterwards.
 */
#include "web/EngineDrawing.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <optional>

#include "core/web/EngineSwitches.h"

Q_LOGGING_CATEGORY(lcDrawing, "launcher.drawing", QtInfoMsg)

namespace web {

namespace {

constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
// The engine's own switch for WebGL over software OpenGL (it also ignores the GPU block list).
constexpr char kWebGlOnSoftware[] = "--enable-webgl-software-rendering";

}  // namespace

std::string OpenGlRenderer() {
  // The context Qt shares with the engine exists from the application's start; asking it costs
  // a make-current, not a context.
  QOpenGLContext* context = QOpenGLContext::globalShareContext();
  // The fallback context lives only until return; context points into it until then.
  std::optional<QOpenGLContext> own;
  if (context == nullptr || !context->isValid()) {
    own.emplace();
    // Any failure yields an empty name, which is what ChooseDrawingPath then gets as the renderer.
    if (!own->create()) return {};
    context = &*own;
  }
  QOffscreenSurface surface;
  surface.setFormat(context->format());
  surface.create();
  if (!surface.isValid() || !context->makeCurrent(&surface)) return {};
  // glGetString can return null; that becomes an empty name too.
  const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
  std::string renderer = name != nullptr ? name : "";
  // Released before the optional context is destroyed at return.
  context->doneCurrent();
  return renderer;
}

drawing::Choice SetUpEngineDrawing(const std::string& packageDrawing, bool webGl) {
  // Later calls return the first choice, even with other arguments.
  static std::optional<drawing::Choice> chosen;
  if (chosen) return *chosen;
  const QByteArray override = qgetenv(drawing::kOverrideVariable);
  QElapsedTimer asking;
  asking.start();
  const std::string renderer = OpenGlRenderer();
  const qint64 askedMs = asking.elapsed();
  chosen = drawing::ChooseDrawingPath(renderer, override.toStdString(), packageDrawing, webGl);
  if (chosen->path == drawing::Path::Software)
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // WithSwitch adds the switch to whatever flags the environment already holds, and the engine
  // reads them only when it starts.
  if (chosen->webGlOnSoftwareGl)
    qputenv(kFlagsVariable,
            engineswitches::WithSwitch(qgetenv(kFlagsVariable).toStdString(), kWebGlOnSoftware)
                .c_str());
  qCInfo(lcDrawing, "drawing on the %s path: %s%s (renderer asked in %lld ms)",
         drawing::PathName(chosen->path), chosen->reason.c_str(),
         chosen->webGlOnSoftwareGl ? "; WebGL on software OpenGL" : "",
         static_cast<long long>(askedMs));
  return *chosen;
}

}  // namespace web
