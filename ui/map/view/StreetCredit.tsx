import { openExternalLink } from '../../shell/openExternalLink';
import { OSM_COPYRIGHT_PAGE, OSM_CREDIT, serviceCredits } from '../streets';

/** The street map's credit line: OpenStreetMap, as its licence asks, and the tile service's own. */
export function StreetCredit({ credits }: { credits: readonly string[] }) {
  const service = serviceCredits(credits);
  return (
    <div className="offline-badge" data-testid="street-credit" dir="ltr">
      <span className="offline-badge__credit">
        <a
          href={OSM_COPYRIGHT_PAGE}
          className="street-credit__link"
          onClick={(e) => {
            e.preventDefault();
            void openExternalLink(OSM_COPYRIGHT_PAGE);
          }}
        >
          {OSM_CREDIT}
        </a>
        {service.map((line) => (
          <span key={line}> · {line}</span>
        ))}
      </span>
    </div>
  );
}
