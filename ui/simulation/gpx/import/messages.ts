import type { TranslationKey } from '../../../shell/i18n';
import type { GpxErrorCode } from './readGpx';

/** The one message for each kind of file that cannot be used. */
export const ERROR_KEYS: Record<GpxErrorCode, TranslationKey> = {
  tooLarge: 'gpx.error.tooLarge',
  unreadable: 'gpx.error.unreadable',
  notXml: 'gpx.error.notXml',
  dtd: 'gpx.error.dtd',
  notGpx: 'gpx.error.notGpx',
  noPoints: 'gpx.error.noPoints',
  badCoordinates: 'gpx.error.badCoordinates',
  tooManyPoints: 'gpx.error.tooManyPoints',
  tooManyWaypoints: 'gpx.error.tooManyWaypoints',
};
