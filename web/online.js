// Playing on two devices: the room named in the address's fragment, the WebSocket to the relay
// of the page's own origin, and the invitation (the link to copy, to share or to scan). The
// game's C++ (OnlineGame) decides everything about the round: this carries its lines, and tells
// it how the link and the other device are. Appended to hangman.js (--post-js) after events.js.
//
// The room's name and this device's seat are 128 random bits each. The name travels in the
// fragment, which a browser sends to no server, and inside the WebSocket, never in an address,
// so it reaches no server's or proxy's log. The seat is the device's secret for coming back
// into the room (a reload, a phone locked, a tunnel, the link opened again): kept in the
// browser's localStorage under the room's name, with the round it stands at, for a day, and
// sent only to the relay. Until the player chooses to play over the network (?netz, or a
// room's link), none of this runs and the page sends and keeps nothing.
const ROOMS_KEY = "hangman.rooms";
const KEPT_FOR_MS = 24 * 60 * 60 * 1000;
const ROOM_NAME = /^[0-9a-f]{32}$/;
// How the link stands, in the order of OnlineGame::Link.
const LINK = { connecting: 0, connected: 1, lost: 2, roomFull: 3, roomGone: 4, replaced: 5 };
// The relay's close codes that end the room for this device, and what the page says then.
const FINAL_CLOSES = { 4403: LINK.roomFull, 4404: LINK.roomGone, 4410: LINK.replaced };
const ROOM_EXISTS = 4409;
// A connection that has carried nothing for this long is asked whether it still carries
// ("1 ping"); without an answer within the second time it is taken for dead.
const QUIET_MS = 20000;
const ANSWER_MS = 10000;

const randomHex = () => Array.from(crypto.getRandomValues(new Uint8Array(16)), byte => byte.toString(16).padStart(2, "0")).join("");

// The rooms this browser was in during the last day, by name.
const keptRooms = () => {
    try {
        const rooms = JSON.parse(localStorage.getItem(ROOMS_KEY));
        return rooms && typeof rooms === "object" ? rooms : {};
    } catch {
        return {}; // no storage in this browser (or none allowed): the room lasts as long as the page
    }
};
const keepRoom = room => {
    try {
        const rooms = keptRooms();
        // (Not a destructuring for-of: Emscripten's minifier writes that one wrong.)
        for (const name of Object.keys(rooms))
            if (!(Date.now() - rooms[name].kept < KEPT_FOR_MS))
                delete rooms[name];
        rooms[room.name] = Object.assign({}, room, { kept: Date.now() });
        localStorage.setItem(ROOMS_KEY, JSON.stringify(rooms));
    } catch {
        // as above
    }
};

// The room this page plays in, or null: a new one for ?netz (opened here, this device runs the
// first round), the one of the fragment (joined as the guesser, or come back to as the tab
// stood), else none.
Module.onlineRoom = (() => {
    if (new URLSearchParams(location.search).has("netz")) {
        const room = { name: randomHex(), seat: randomHex(), opened: true, created: false, round: 1, runs: true };
        history.replaceState(null, "", `${location.pathname}#${room.name}`);
        keepRoom(room);
        return room;
    }
    const name = location.hash.slice(1);
    if (!ROOM_NAME.test(name))
        return null;
    const stored = keptRooms()[name];
    if (stored && ROOM_NAME.test(stored.seat) && Date.now() - stored.kept < KEPT_FOR_MS)
        return { name, seat: stored.seat, opened: stored.opened === true, created: stored.created !== false,
            round: Number.isInteger(stored.round) && stored.round >= 1 ? stored.round : 1, runs: stored.runs === true };
    const room = { name, seat: randomHex(), opened: false, created: true, round: 1, runs: false };
    keepRoom(room);
    return room;
})();

if (Module.onlineRoom) {
    const room = Module.onlineRoom;
    let socket = null;
    let retries = 0;
    let retryTimer = 0;
    let ended = false;
    let lastHeard = 0;
    let pingSent = 0;
    // Where the relay is: beside the page, on the same origin.
    const relayAddress = () => {
        const address = new URL("relay", location.href);
        address.protocol = address.protocol === "https:" ? "wss:" : "ws:";
        address.search = "";
        address.hash = "";
        return address.href;
    };
    const connect = () => {
        clearTimeout(retryTimer);
        if (ended || (socket && socket.readyState <= WebSocket.OPEN))
            return;
        _hangman_linkChanged(retries === 0 ? LINK.connecting : LINK.lost);
        const current = new WebSocket(relayAddress());
        socket = current;
        lastHeard = 0;
        pingSent = 0;
        current.addEventListener("open", () => current.send(`1 ${room.created ? "join" : "open"} ${room.name} ${room.seat}`));
        current.addEventListener("message", event => {
            if (current !== socket || typeof event.data !== "string")
                return;
            lastHeard = Date.now();
            pingSent = 0;
            if (event.data === "1 pong")
                return;
            if (event.data === "1 peer 1" || event.data === "1 peer 0") {
                if (!room.created) {
                    room.created = true;
                    keepRoom(room);
                }
                retries = 0;
                _hangman_linkChanged(LINK.connected);
                _hangman_otherPresent(event.data === "1 peer 1" ? 1 : 0);
                return;
            }
            Module.arrivedLine = event.data;
            _hangman_lineArrived();
        });
        current.addEventListener("close", event => {
            if (current !== socket)
                return;
            socket = null;
            if (event.code === ROOM_EXISTS && !room.created) {
                // The room was made, and the answer lost: it is this device's.
                room.created = true;
                keepRoom(room);
            } else if (event.code in FINAL_CLOSES) {
                ended = true;
                _hangman_linkChanged(FINAL_CLOSES[event.code]);
                return;
            }
            // Anything else (a relay gone away, a network lost) is tried again, soon at first,
            // then every five seconds, for as long as the page is open.
            retries += 1;
            _hangman_linkChanged(LINK.lost);
            retryTimer = setTimeout(connect, Math.min(250 * 2 ** (retries - 1), 5000));
        });
    };
    // One line of the game's to the other device, when there is a link; without one it is
    // dropped, and the round is sent anew when the other device comes back.
    Module.sendLine = line => {
        if (socket && socket.readyState === WebSocket.OPEN)
            socket.send(line);
    };
    // The device's round and role, for a reload.
    Module.keepStanding = (round, runs) => {
        room.round = round;
        room.runs = runs;
        keepRoom(room);
    };
    Module.roomLink = () => `${location.origin}${location.pathname}#${room.name}`;

    // The invitation, while the other device is not there: the link as text, to copy, to hand
    // to the system's share sheet, and as a QR code (Debian's qrcode-generator, fetched when
    // first shown).
    const byId = id => document.getElementById(id);
    let drawnCode = false;
    const drawCode = () => {
        const canvas = byId("roomCode");
        const code = qrcode(0, "M");
        code.addData(Module.roomLink());
        code.make();
        const modules = code.getModuleCount();
        // Four modules of quiet zone, each module whole device pixels, dark on white in every
        // colour scheme, as a camera reads it.
        const quiet = 4;
        const cell = Math.max(1, Math.round(4 * devicePixelRatio));
        const side = (modules + 2 * quiet) * cell;
        canvas.width = side;
        canvas.height = side;
        canvas.style.width = `${side / devicePixelRatio}px`;
        canvas.style.height = `${side / devicePixelRatio}px`;
        const context = canvas.getContext("2d");
        context.fillStyle = "#fff";
        context.fillRect(0, 0, side, side);
        context.fillStyle = "#000";
        for (let row = 0; row < modules; row++)
            for (let column = 0; column < modules; column++)
                if (code.isDark(row, column))
                    context.fillRect((column + quiet) * cell, (row + quiet) * cell, cell, cell);
    };
    Module.showInvite = shown => {
        byId("invite").hidden = !shown;
        if (!shown || drawnCode)
            return;
        drawnCode = true;
        byId("roomLink").value = Module.roomLink();
        const script = document.createElement("script");
        script.src = "qrcode.js";
        script.addEventListener("load", drawCode);
        document.head.append(script);
    };
    Module.showRoomGone = () => {
        byId("newRoom").hidden = false;
        byId("invite").hidden = true;
    };

    Module.postRun = (Module.postRun || []).concat(() => {
        byId("online").hidden = false;
        byId("playAlone").hidden = true;
        byId("playOnline").hidden = true;
        byId("playTogether").hidden = false;
        const copy = byId("copyLink");
        copy.addEventListener("click", () => {
            const link = byId("roomLink");
            // Where the clipboard is not open to the page (an address without TLS), the link is
            // selected for the player's own copy.
            const copied = navigator.clipboard ? navigator.clipboard.writeText(link.value) : Promise.reject(new Error("no clipboard"));
            copied.then(() => {
                copy.textContent = "Link kopiert";
                setTimeout(() => (copy.textContent = "Link kopieren"), 2000);
            }, () => link.select());
        });
        const share = byId("shareLink");
        if (navigator.share) {
            share.hidden = false;
            share.addEventListener("click", () => navigator.share({ title: document.title, url: Module.roomLink() }).catch(() => {}));
        }
        _hangman_goOnline(room.opened ? 1 : 0, room.round, room.runs ? 1 : 0);
        connect();
        // A phone's page that comes back to the front after a while (the phone was locked), or
        // a network that comes back: its old connection may be dead without the page having
        // heard of it, so a new one takes the seat over at once (the relay ends the old one),
        // and the round is sent anew. A quick look at another tab keeps the connection.
        const afresh = () => {
            if (ended)
                return;
            retries = Math.min(retries, 1);
            socket = null;
            connect();
        };
        let hiddenSince = 0;
        document.addEventListener("visibilitychange", () => {
            if (document.visibilityState === "hidden")
                hiddenSince = Date.now();
            else if (Date.now() - hiddenSince > 10000)
                afresh();
        });
        window.addEventListener("online", afresh);
        // A connection quiet for a while is asked; one that does not answer is replaced.
        setInterval(() => {
            if (!socket || socket.readyState !== WebSocket.OPEN || !room.created || lastHeard === 0)
                return;
            const now = Date.now();
            if (pingSent !== 0 && now - pingSent > ANSWER_MS)
                afresh();
            else if (pingSent === 0 && now - lastHeard > QUIET_MS) {
                pingSent = now;
                socket.send("1 ping");
            }
        }, 2000);
    });
}
