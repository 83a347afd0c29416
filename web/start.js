// The program is fetched once the page has been drawn: the window shows, and its secret-word box
// takes keys, before anything else comes over the network. (A word typed before the program runs
// is kept.) Written into the page itself by release.py, under the policy's hash, with the
// names of this release's program files.
var Module = { locateFile: file => (file === "hangman.wasm" ? "@HANGMAN_WASM@" : file) };
requestAnimationFrame(() => setTimeout(() => {
    const program = document.createElement("script");
    program.src = "@HANGMAN_JS@";
    document.head.append(program);
}));
