// The program is fetched once the page has been drawn: the window shows, and its secret-word box
// takes keys, before anything else comes over the network. (A word typed before the program runs
// is kept.) Written into the page itself by page.py, under the policy's hash.
requestAnimationFrame(() => setTimeout(() => {
    const program = document.createElement("script");
    program.src = "hangman.js";
    document.head.append(program);
}));
