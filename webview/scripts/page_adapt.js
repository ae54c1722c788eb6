// Keeps a page's pickers usable inside the embedded browser: drop-down lists
// open in place as tall list boxes (no separate pop-up window), overlay lists
// scroll on their own, and the wheel scrolls the list under the pointer
// instead of the page.
(function () {
  var overlayAtStart = '[role="listbox"], .dropdown-menu, .select2-results, .select2-dropdown, .choices__list, ' +
    '.choices__list--dropdown, .k-list-container, .k-list, .ui-autocomplete, .v-select-list, .vs__dropdown-menu, ' +
    '.autocomplete-results';
  var overlayAdded = '[role="listbox"], .dropdown-menu, .select2-results, .choices__list, .ui-autocomplete, ' +
    '.vs__dropdown-menu';

  function prepareSelect(select) {
    try {
      if (select.__quillmarkPrepared) return;
      select.__quillmarkPrepared = true;
      var size = select.size;
      var multiple = select.multiple;
      var expand = function () {
        try {
          var count = select.options ? select.options.length : 0;
          select.size = count > 0 ? Math.min(count, 10) : 10;
        } catch (e) { }
      };
      var restore = function () {
        try { select.size = size; select.multiple = multiple; } catch (e) { }
      };
      select.addEventListener('focus', expand);
      select.addEventListener('keydown', function (event) {
        try {
          if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); expand(); }
        } catch (e) { }
      });
      select.addEventListener('pointerdown', function (event) {
        try { if (event.pointerType === 'touch') expand(); } catch (e) { }
      });
      select.addEventListener('change', restore);
      select.addEventListener('blur', restore);
    } catch (e) { }
  }

  function prepareOverlay(list) {
    try {
      if (list.__quillmarkScrollable) return;
      list.__quillmarkScrollable = true;
      if (!list.style.maxHeight) list.style.maxHeight = '360px';
      list.style.overflowY = 'auto';
      list.style.webkitOverflowScrolling = 'touch';
      list.style.pointerEvents = 'auto';
      list.addEventListener('wheel', function (event) { try { event.stopPropagation(); } catch (e) { } });
    } catch (e) { }
  }

  function selectsIn(root) {
    try { root.querySelectorAll('select').forEach(prepareSelect); } catch (e) { }
  }

  function walkShadowRoots(root) {
    try {
      root.querySelectorAll('*').forEach(function (element) {
        if (element.shadowRoot) {
          selectsIn(element.shadowRoot);
          walkShadowRoots(element.shadowRoot);
        }
      });
    } catch (e) { }
  }

  function start() {
    try { selectsIn(document); } catch (e) { }
    try { document.querySelectorAll(overlayAtStart).forEach(prepareOverlay); } catch (e) { }
    try { walkShadowRoots(document); } catch (e) { }
    try {
      new MutationObserver(function (mutations) {
        mutations.forEach(function (mutation) {
          mutation.addedNodes.forEach(function (node) {
            try {
              if (node.nodeType !== 1) return;
              if (node.tagName && node.tagName.toLowerCase() === 'select') prepareSelect(node);
              selectsIn(node);
              node.querySelectorAll(overlayAdded).forEach(prepareOverlay);
            } catch (e) { }
          });
        });
      }).observe(document.documentElement, { childList: true, subtree: true });
    } catch (e) { }
    try {
      new MutationObserver(function (mutations) {
        mutations.forEach(function (mutation) {
          mutation.addedNodes.forEach(function (node) {
            try {
              if (node.nodeType !== 1) return;
              if (node.shadowRoot) { selectsIn(node.shadowRoot); walkShadowRoots(node.shadowRoot); }
              walkShadowRoots(node);
            } catch (e) { }
          });
        });
      }).observe(document.documentElement, { childList: true, subtree: true });
    } catch (e) { }
  }

  try {
    document.addEventListener('wheel', function (event) {
      try {
        var element = document.elementFromPoint(event.clientX, event.clientY);
        while (element && element !== document.documentElement) {
          var overflow = window.getComputedStyle(element).overflowY;
          if (overflow === 'auto' || overflow === 'scroll') { event.stopPropagation(); return; }
          element = element.parentElement;
        }
      } catch (e) { }
    }, { capture: true, passive: false });
  } catch (e) { }

  // The script runs as the document is created, before its elements exist.
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
