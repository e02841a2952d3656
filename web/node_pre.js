// Under node the game and the tests see node's environment variables (BF_CONTENT and the like).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  for (const key of Object.keys(process.env)) ENV[key] = process.env[key];
});
