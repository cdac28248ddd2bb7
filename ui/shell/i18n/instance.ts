import { createLocalisation } from './localisation';

/**
 * The app-wide localisation. Created on first import, before any view: it takes
 * the language from the stored settings record and sets the document's dir/lang.
 */
export const localisation = createLocalisation({
  storage: typeof localStorage !== 'undefined' ? localStorage : null,
  doc: typeof document !== 'undefined' ? document : null,
});
