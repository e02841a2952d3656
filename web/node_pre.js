// Under node the game and the tests see node's environment variables (BF_CONTENT and the like),
// and a navigator as a browser has one: SDL reads the preferred languages from it (from $LANG
// here, as SDL does on the desktop), the game whether it is online.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (const key of Object.keys(process.env)) ENV[key] = process.env[key];
});
if (typeof navigator === "undefined") {
  const lang = (process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || "en").split(".")[0].replace("_", "-");
  globalThis.navigator = { language: lang, languages: [lang], onLine: true, userAgent: "node" };
}
