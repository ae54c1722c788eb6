// Installer and archive links go to the host, which saves them in the
// Downloads folder; every other link behaves as the page meant.
// This script runs in a world of its own: the page's scripts see neither it
// nor its channel to the host. It reports the user's own clicks and keys
// (events the engine marks as trusted) and the download links they hit;
// nothing a page script does by itself gets through.
(function () {
  var prefix = '@@QUILLMARK_PREFIX@@';
  var downloadLink = new RegExp('@@QUILLMARK_DOWNLOAD_LINK@@', 'i');

  function post(message) {
    try { console.debug(prefix + JSON.stringify(message)); } catch (e) { }
  }

  function enclosingLink(element) {
    while (element && !(element.tagName && element.tagName.toLowerCase() === 'a' && element.href))
      element = element.parentElement;
    return element;
  }

  try {
    // On the window, in the capture phase, and before any page script ran:
    // the first listener of every click.
    window.addEventListener('click', function (event) {
      try {
        if (!event.isTrusted) return;
        post({ type: 'gesture' });
        var link = enclosingLink(event.target);
        if (!link || !downloadLink.test(String(link.href))) return;
        post({ type: 'download', url: String(link.href) });
        event.preventDefault();
        event.stopPropagation();
      } catch (e) { /* the click goes on as usual */ }
    }, true);
    window.addEventListener('keydown', function (event) {
      try {
        if (event.isTrusted && (event.key === 'Enter' || event.key === ' ')) post({ type: 'gesture' });
      } catch (e) { }
    }, true);
  } catch (e) { }
})();
