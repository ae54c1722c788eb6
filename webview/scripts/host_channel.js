// The host's message channel for page scripts: window.chrome.webview.postMessage.
// A message travels as a console line with a private prefix; the host reads
// its console and takes only lines that carry the prefix.
(function () {
  try {
    var prefix = '@@QUILLMARK_PREFIX@@';
    window.chrome = window.chrome || {};
    if (window.chrome.webview && window.chrome.webview.postMessage) return;
    window.chrome.webview = {
      postMessage: function (message) {
        var text = typeof message === 'string' ? message : JSON.stringify(message);
        console.debug(prefix + text);
      }
    };
  } catch (e) { /* a page that forbids it keeps working without the channel */ }
})();
