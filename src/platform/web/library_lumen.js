// Script functions the web platform links in. SDL's audio for the browser calls
// autoResumeAudioContext and dynCall from its own script without declaring them: lumen_page_deps
// (called once by the platform) pulls them into the program.
mergeInto(LibraryManager.library, {
  lumen_page_deps__deps: ["$autoResumeAudioContext", "$dynCall"],
  lumen_page_deps: function () {},
});
