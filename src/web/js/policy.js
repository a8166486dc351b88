// Dialog-like documents: no text selection outside editable fields, no context menu. A
// constructed style sheet needs no DOM yet, so it applies from document creation. The program's
// script world asks this world to run the document's functions through the call event.
(function () {
  try {
    var sheet = new CSSStyleSheet();
    sheet.replaceSync(':root{-webkit-user-select:none;user-select:none}' +
                      'input,textarea,[contenteditable]{-webkit-user-select:text;user-select:text}');
    document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
  } catch (e) {}
  window.addEventListener('contextmenu', function (e) { e.preventDefault(); }, true);

  // The engine lets no page at the clipboard by itself. Writing text goes through the copy
  // command, which the engine allows on the player's own gesture only, and which the program's
  // script world stops in a frame it does not trust; nothing reads the clipboard.
  var refused = false;
  window.addEventListener('__launcher_refused', function () { refused = true; }, true);
  try {
    var clip = navigator.clipboard;
    var exec = Document.prototype.execCommand;
    var Denied = DOMException;
    if (clip) {
      clip.writeText = function (text) {
        var value = String(text);
        var written = false;
        var onCopy = function (e) {
          e.clipboardData.setData('text/plain', value);
          e.preventDefault();
          written = true;
        };
        if (!refused) {
          document.addEventListener('copy', onCopy, true);
          try { exec.call(document, 'copy'); } catch (x) {}
          document.removeEventListener('copy', onCopy, true);
        }
        return written ? Promise.resolve()
                       : Promise.reject(new Denied('Write permission denied.', 'NotAllowedError'));
      };
    }
  } catch (e) {}

  var dispatch = EventTarget.prototype.dispatchEvent;
  var Custom = CustomEvent;
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  window.addEventListener('__launcher_call', function (e) {
    var request;
    try { request = parse(e.detail); } catch (x) { return; }
    if (request === null || typeof request !== 'object') return;
    var outcome;
    var f = window[request.f];
    if (typeof f !== 'function') {
      outcome = {missing: true};
    } else {
      try {
        var r = f.apply(window, Array.isArray(request.a) ? request.a : []);
        outcome = {value: (r === null || typeof r === 'object' || typeof r === 'function' ||
                           r === undefined) ? null : r};
      } catch (x) {
        outcome = {threw: String(x)};
      }
    }
    dispatch.call(window, new Custom('__launcher_result',
                                     {detail: stringify({id: request.id, r: outcome})}));
  }, true);
})();
