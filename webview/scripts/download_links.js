// Installer and archive links go to the host, which saves them in the
// Downloads folder; every other link behaves as the page meant.
(function () {
  var downloadLink = /\.(exe|msi|zip|rar|dmg|pkg|deb|tar|gz|7z|msix)([?#].*)?$/i;

  function isDownload(address) {
    try { return downloadLink.test(String(address)); } catch (e) { return false; }
  }

  function absolute(address) {
    try { return new URL(String(address), document.baseURI).href; } catch (e) { return String(address); }
  }

  // True when the host took the address.
  function postDownload(address) {
    try {
      var channel = window.chrome && window.chrome.webview;
      if (!channel || typeof channel.postMessage !== 'function') return false;
      channel.postMessage(JSON.stringify({ type: 'download', url: address }));
      return true;
    } catch (e) { return false; }
  }

  try {
    document.addEventListener('click', function (event) {
      try {
        var element = event.target;
        while (element && !(element.tagName && element.tagName.toLowerCase() === 'a' && element.href))
          element = element.parentElement;
        if (!element) return;
        var address = element.href;
        if (isDownload(address) && postDownload(address)) {
          event.preventDefault();
          event.stopPropagation();
        }
      } catch (e) { /* the click goes on as usual */ }
    }, true);
  } catch (e) { }

  try {
    var pageOpen = window.open;
    window.open = function (address) {
      try {
        if (address !== undefined && address !== null) {
          var full = absolute(address);
          if (isDownload(full) && postDownload(full)) return null;
        }
      } catch (e) { }
      return pageOpen.apply(window, arguments);
    };
  } catch (e) { }
})();
