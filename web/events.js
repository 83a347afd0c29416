// The page's events, handed to the game's handlers (main.cpp) as they come. Nothing is decided
// here but what the browser itself would otherwise do with a key: the game's C++ decides the rest.
// Appended to the generated hangman.js (--post-js), so the handlers are in scope as _hangman_….
// Playing alone: a word list read here and handed over once as Module.wordList: its name as
// the player knows it, the fetch's status (0 when nothing came), its size, and its bytes, or
// none when they could not be read or the game takes no list that large. The game decides what
// each means. The shipped list comes from the page's folder; a list of one's own is read in the
// browser and sent nowhere.
const handOverWordList = list => {
    Module.wordList = list;
    _hangman_wordListArrived();
};
Module.fetchWordList = () => {
    const name = "wortliste.txt";
    fetch(name)
        .then(response => response.ok
            ? response.arrayBuffer().then(bytes => ({ name, status: response.status, size: bytes.byteLength, bytes: new Uint8Array(bytes) }))
            : { name, status: response.status, size: 0, bytes: null })
        .catch(() => ({ name, status: 0, size: 0, bytes: null }))
        .then(handOverWordList);
};

// The screen's height below the system keyboard, at the page's own scale, for the touch layout
// (hangman.css): a phone's browser shows the keyboard over the page without making the page
// smaller, and the secret-word box and its OK must stay above it.
if (window.visualViewport) {
    const screenHeight = () => document.documentElement.style.setProperty("--screen-height",
        `${Math.round(visualViewport.height * visualViewport.scale)}px`);
    visualViewport.addEventListener("resize", screenHeight);
    screenHeight();
}

// After the next frame has been painted: its animation frame's callbacks run before it is laid
// out and painted, and a task queued from there runs after.
Module.announceAfterFrame = () => requestAnimationFrame(() => setTimeout(() => _hangman_announce()));

Module.postRun = (Module.postRun || []).concat(() => {
    const byId = id => document.getElementById(id);
    const windowArea = byId("FHangman");
    const secretBox = byId("MaskEdSuchwort");
    const guessBox = byId("Edeingabe");
    const ok = byId("BTOk");
    const ENTER = 13;

    secretBox.addEventListener("keydown", event => {
        // Enter is the handler's: without this, its keypress would go on to whatever has the
        // focus once the handler is done, such as a message box's OK.
        if (event.keyCode === ENTER)
            event.preventDefault();
        _hangman_MaskEdSuchwortKeyDown(event.keyCode);
    });
    guessBox.addEventListener("keydown", event => {
        if (event.keyCode === ENTER)
            event.preventDefault();
        _hangman_EdeingabeKeyDown(event.keyCode, event.isComposing);
    });
    guessBox.addEventListener("keyup", event => _hangman_EdeingabeKeyUp(event.keyCode, event.isComposing));
    ok.addEventListener("click", () => _hangman_BTOkClick());

    // The message box has closed (by its OK, Enter, Space or Escape): the game goes on at once,
    // within the key press or click that closed it, before any later key can arrive. The open
    // attribute goes before the dialog's close event, which comes a task later.
    const message = byId("message");
    new MutationObserver(() => {
        if (!message.open)
            _hangman_messageClosed();
    }).observe(message, { attributes: true, attributeFilter: ["open"] });

    [guessBox, secretBox].forEach((box, index) => {
        box.addEventListener("input", event => {
            if (!event.isComposing)
                _hangman_boxChanged(index);
        });
        box.addEventListener("compositionend", () => _hangman_boxChanged(index));
    });

    // A click on anything but a control (the window's background, the picture, a label, the
    // page beside the window) leaves the focus where it is, as on the desktop; a label still
    // hands it to its box on the click itself. The window area takes the focus only when the
    // game gives it.
    document.addEventListener("mousedown", event => {
        if (!(event.target instanceof Element && event.target.closest("input, button, a, select, textarea")))
            event.preventDefault();
    });
    // Tab while the window itself has the focus (no control has it): the game says where to.
    windowArea.addEventListener("keydown", event => {
        if (event.target === windowArea && event.key === "Tab") {
            event.preventDefault();
            _hangman_tabFromWindow(event.shiftKey);
        }
    });
    window.addEventListener("focus", () => _hangman_pageActivated());
    const ownList = byId("ownListFile");
    ownList.addEventListener("change", () => {
        const file = ownList.files[0];
        ownList.value = "";
        if (!file)
            return;
        const list = bytes => ({ name: file.name, status: 200, size: file.size, bytes });
        if (!_hangman_takesWordListOfSize(file.size))
            return handOverWordList(list(null));
        file.arrayBuffer()
            .then(bytes => list(new Uint8Array(bytes)), () => list(null))
            .then(handOverWordList);
    });
    // The desk's light or dark preference, and forced colours (a contrast theme), change the
    // page's system colours, which the figure is drawn in; a new size of the window (the phone
    // turned, the layout changed) the picture's size.
    ["(prefers-color-scheme: dark)", "(forced-colors: active)"].forEach(query =>
        matchMedia(query).addEventListener("change", () => _hangman_figureOutdated()));
    new ResizeObserver(() => _hangman_figureOutdated()).observe(windowArea);

    // The pad's letters, each a key of the guess box; Shift gives the next one in capitals.
    const shift = byId("padShift");
    const letters = [...byId("pad").querySelectorAll("[data-letter]")];
    const setShift = on => {
        shift.setAttribute("aria-pressed", String(on));
        letters.forEach(key => {
            // ß has no capital of its own in the game's characters: it stays as it is.
            const capital = key.dataset.letter.toUpperCase();
            key.textContent = on && capital.length === 1 ? capital : key.dataset.letter;
        });
    };
    shift.addEventListener("click", () => setShift(shift.getAttribute("aria-pressed") !== "true"));
    letters.forEach(key => key.addEventListener("click", () => {
        const letter = key.textContent;
        setShift(false);
        _hangman_padKey(letter.charCodeAt(0));
    }));
});

// Installing the game and playing offline: the service worker (serviceworker.js) keeps the
// site's files. Before a newer release takes over, it asks the open pages whether their program
// runs; once this page's does, the page fetches none of the program's files again.
if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("serviceworker.js")
        .catch(error => console.warn(`Hangman cannot be kept for playing offline: ${error.message}`));
    Module.postRun = (Module.postRun || []).concat(() => {
        navigator.serviceWorker.addEventListener("message", event => {
            if (event.data === "running?" && event.ports.length === 1)
                event.ports[0].postMessage("running");
        });
    });
}
